/* The floor for a run of Kelvask that finds no library on Linux: the same
   two loader attempts and the same nine writes of its report, and nothing
   else. bench/run measures Kelvask against it. */
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

static void Write(const char* Text) {
    if (write(STDOUT_FILENO, Text, strlen(Text)) < 0) {
        _exit(1);
    }
}

int main(void) {
    Write("Library & Connection test for pico DrDAQ v" KELVASK_VERSION "\r\n");
    Write(" 0 as output code means O.K. Compiled for " KELVASK_BUILT_FOR "\r\n\r\n");
    Write("Loading library: libusbdrdaq.so");
    dlopen("libusbdrdaq.so", RTLD_NOW | RTLD_LOCAL);
    Write(" ... Unsuccessful!\r\n");
    Write("Loading library: /opt/picoscope/lib/libusbdrdaq.so");
    dlopen("/opt/picoscope/lib/libusbdrdaq.so", RTLD_NOW | RTLD_LOCAL);
    Write("\r\n");
    Write("Error: Unable to load library!\r\n");
    Write("You may try to specify library with path on the command line.\r\n");
    Write("Use: Kelvask \"/opt/picoscope/lib/libusbdrdaq.so\"\r\n");
    return 0;
}
