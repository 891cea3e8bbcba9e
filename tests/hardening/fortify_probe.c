/* Shows that this build's flags make the C library check its calls: a copy
 * whose length the compiler cannot know, into an array whose size it does,
 * becomes a checked call (__strcpy_chk). Kelvask itself has no such copy:
 * its copies go through pointers whose objects the compiler cannot see, so
 * its own file cannot show the checking. */
#include <string.h>

int main(int argc, char** argv) {
    char Name[16];
    strcpy(Name, argc > 0 ? argv[0] : "");
    return Name[0] == '\0';
}
