#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program run beside the game, whose output (standard output and errors, as they come) is read line by line
// without ever waiting: the editor asks for new lines once a frame. The program gets no shell (its arguments go
// to it as they are), no input and a process group of its own, so stopping it stops the workers it started too.
class BackgroundCommand {
public:
    BackgroundCommand() = default;
    ~BackgroundCommand();
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    // Starts `argv[0]` (a path) with the arguments after it. False with the reason in `error` when it cannot
    // start; a command still running is stopped first.
    bool start(const std::vector<std::string>& argv, std::string& error);
    // The complete lines that arrived since the last call (without their line breaks). After the program's end
    // the last call gives what was left and isRunning() turns false.
    std::vector<std::string> readLines();
    bool isRunning() const { return m_pid > 0; }
    // The exit status once it ended by itself (-1 while running, when stopped or killed by a signal).
    int getExitStatus() const { return m_dExitStatus; }
    // Stops the program and everything it started, and waits for it.
    void stop();

private:
    // Collects the program once its output has ended.
    void reap();

    pid_t m_pid = -1;
    int m_dOutput = -1;
    int m_dExitStatus = -1;
    std::string m_strPending;
};
