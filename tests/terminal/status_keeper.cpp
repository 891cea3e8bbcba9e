// Runs a program in a terminal as a shell would, and records how it ended.
//
//   status_keeper GO_FILE STATUS_FILE PROGRAM [ARGUMENT...]
//
// Waits until GO_FILE exists, so that a test can watch the terminal before
// the program writes anything, then runs PROGRAM with hang-up and interrupt
// at their defaults and writes "exit N" or "signal N" into STATUS_FILE.
//
// Like a shell, the keeper leads the terminal's session: when the terminal
// goes away the hang-up reaches the keeper, which passes it on to the
// program as a shell passes it on to its jobs. The keeper itself survives
// the hang-up and a Ctrl+C, so it can still tell what became of the program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

pid_t Program = 0;

void PassHangUpOn(int) {
    if (Program > 0) {
        kill(Program, SIGHUP);
    }
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
    if (ArgumentCount < 4) {
        std::fprintf(stderr, "usage: %s GO_FILE STATUS_FILE PROGRAM [ARGUMENT...]\n", Arguments[0]);
        return 2;
    }
    signal(SIGHUP, PassHangUpOn);
    signal(SIGINT, SIG_IGN);
    // The test's go-ahead is a file it makes once it watches the terminal;
    // a signal could come before the keeper is ready for it.
    while (access(Arguments[1], F_OK) != 0) {
        usleep(5000);
    }
    Program = fork();
    if (Program == 0) {
        signal(SIGHUP, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        execvp(Arguments[3], Arguments + 3);
        _exit(127);
    }
    int Status = 0;
    while (waitpid(Program, &Status, 0) < 0) {
        // interrupted by the hang-up: go on waiting
    }
    const std::string Ended = WIFEXITED(Status) ? "exit " + std::to_string(WEXITSTATUS(Status))
                                                : "signal " + std::to_string(WTERMSIG(Status));
    // Written whole, then renamed, so a reader never sees half of it.
    const std::string Partial = std::string(Arguments[2]) + ".partial";
    if (std::FILE* File = std::fopen(Partial.c_str(), "w")) {
        std::fputs(Ended.c_str(), File);
        std::fclose(File);
        std::rename(Partial.c_str(), Arguments[2]);
    }
    return 0;
}
