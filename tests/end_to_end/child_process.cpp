/*
 * Runs each end-to-end child process through fork and exec. In the child, StartInChild changes to
 * the working directory, edits the environment and points descriptor 1 at the chosen sink. It
 * exits with status 120 if chdir fails and 121 if exec fails. RunChildProcess blocks until the
 * child ends, and for the two pipe sinks it also prepares or drains the pipe. StartChildProcess
 * returns the PID at once; the caller collects the child later with WaitForChildProcess. Both
 * report a signal as 128 plus its number.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Shrinks the pipe to one page, fills it and makes its writing end
// non-blocking; the count of bytes put in.
std::size_t FillPipe(const int Pipe[2]) {
    // One page is 4096 bytes, so eight 512-byte writes fill it.
    fcntl(Pipe[1], F_SETPIPE_SZ, 4096);
    // O_NONBLOCK belongs to the open file description, which the child inherits through fork. The
    // child's standard output is therefore non-blocking too, and the fill loop ends on EAGAIN
    // instead of hanging.
    fcntl(Pipe[1], F_SETFL, fcntl(Pipe[1], F_GETFL) | O_NONBLOCK);
    std::size_t Filled = 0;
    const char Filler[512] = {};
    for (ssize_t Written = 0; (Written = write(Pipe[1], Filler, sizeof Filler)) > 0;) {
        Filled += static_cast<std::size_t>(Written);
    }
    return Filled;
}

// Waits, then reads the pipe to its end, keeping what follows the filling.
void DrainSlowly(int ReadEnd, std::size_t Filled, const std::string& OutputPath) {
    // Long enough for the program to meet the full pipe and wait in its write.
    usleep(200000);
    std::string Received;
    char Buffer[4096];
    for (ssize_t Read = 0; (Read = read(ReadEnd, Buffer, sizeof Buffer)) > 0;) {
        Received.append(Buffer, static_cast<std::size_t>(Read));
    }
    // The first Filled bytes are the zeros put in before the fork, so they are dropped. For
    // example, 4096 filler bytes followed by "abc" save only "abc"; std::min guards the case where
    // fewer bytes arrived.
    WriteWholeFile(OutputPath, Received.substr(std::min(Filled, Received.size())));
}

[[noreturn]] void StartInChild(const ChildProcess& Child, int PipeWriteEnd) {
    // An ignored SIGPIPE would survive exec. With the default restored, a write to BrokenPipe ends
    // the child with status 128 + SIGPIPE unless the program changes the handler itself.
    signal(SIGPIPE, SIG_DFL);  // as a shell would leave it
    if (!Child.WorkingDirectory.empty() && chdir(Child.WorkingDirectory.c_str()) != 0) {
        _exit(120);
    }
    // Names are unset first, so a name that is both unset and set ends up set.
    for (const std::string& Name : Child.Unset) {
        unsetenv(Name.c_str());
    }
    for (const auto& [Name, Value] : Child.Environment) {
        setenv(Name.c_str(), Value.c_str(), 1);
    }
    // Output stays -1 for Closed, when open fails, or when StartChildProcess passed -1 for a pipe
    // sink; each of these closes descriptor 1.
    int Output = -1;
    switch (Child.Output) {
        case OutputSink::File:
            Output = open(Child.OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case OutputSink::FullDevice:
            Output = open("/dev/full", O_WRONLY);
            break;
        case OutputSink::BrokenPipe:
        case OutputSink::FullNonBlockingPipe:
            Output = PipeWriteEnd;
            break;
        case OutputSink::Closed:
            break;
    }
    if (Output >= 0) {
        dup2(Output, STDOUT_FILENO);
        if (Output != STDOUT_FILENO) {
            close(Output);
        }
    } else {
        close(STDOUT_FILENO);
    }
    // The c_str pointers stay valid because Child outlives the exec. execvp searches PATH and
    // returns only on failure.
    std::vector<char*> Arguments;
    for (const std::string& Argument : Child.Command) {
        Arguments.push_back(const_cast<char*>(Argument.c_str()));
    }
    Arguments.push_back(nullptr);
    execvp(Arguments[0], Arguments.data());
    _exit(121);
}

}  // namespace

pid_t StartChildProcess(const ChildProcess& Child) {
    const pid_t Process = fork();
    if (Process == 0) {
        StartInChild(Child, -1);
    }
    return Process;
}

// Polls, since waitpid has no time limit of its own: the test goes on once
// the process has ended or the limit has passed.
std::optional<int> WaitForChildProcess(pid_t Process, std::chrono::milliseconds Limit) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    for (;;) {
        int Status = 0;
        const pid_t Ended = waitpid(Process, &Status, WNOHANG);
        if (Ended == Process) {
            return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        }
        // waitpid fails with ECHILD for a process that was already collected, so a second wait
        // after the child ended gives -1, not its status.
        if (Ended < 0) {
            return -1;
        }
        if (std::chrono::steady_clock::now() >= Deadline) {
            return std::nullopt;
        }
        usleep(20000);
    }
}

int RunChildProcess(const ChildProcess& Child) {
    int Pipe[2] = {-1, -1};
    const bool Piped =
        Child.Output == OutputSink::BrokenPipe || Child.Output == OutputSink::FullNonBlockingPipe;
    // Without a pipe sink, Pipe stays {-1, -1}, which the child checks before closing the read
    // end.
    if (Piped && pipe(Pipe) != 0) {
        return -1;
    }
    // The pipe is filled before the fork, so the child starts with it full.
    const std::size_t Filled = Child.Output == OutputSink::FullNonBlockingPipe ? FillPipe(Pipe) : 0;
    const pid_t Process = fork();
    if (Process == 0) {
        if (Pipe[0] >= 0) {
            close(Pipe[0]);
        }
        StartInChild(Child, Pipe[1]);
    }
    // The child has already closed its own read end, so after this no read end exists and writes
    // fail with EPIPE.
    if (Child.Output == OutputSink::BrokenPipe) {
        close(Pipe[0]);  // nobody reads: every write to the pipe fails
        close(Pipe[1]);
    } else if (Child.Output == OutputSink::FullNonBlockingPipe) {
        // The parent's write end must close first; otherwise the drain would never see end of
        // file.
        close(Pipe[1]);
        DrainSlowly(Pipe[0], Filled, Child.OutputPath);
        close(Pipe[0]);
    }
    int Status = 0;
    if (Process < 0 || waitpid(Process, &Status, 0) != Process) {
        return -1;
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// A missing file gives an empty string.
std::string ReadWholeFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// mkdtemp replaces the XXXXXX in place and creates the folder. Tests cannot go on without it,
// hence the abort.
std::string MakeScratchFolder() {
    std::string Template = "/tmp/kelvask-test-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr) {
        std::abort();
    }
    return Template;
}
