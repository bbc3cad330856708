/*
 * Starts a program with its output and errors joined in one pipe, and turns what arrives into
 * lines without blocking on the read. start() leaves the process id and the pipe's read end in
 * m_pid and m_dOutput. Repeated readLines() calls drain the pipe until its end, then reap() closes
 * it and stores the exit status. stop() takes the same path after a kill, so a finished or stopped
 * command leaves no zombie.
 */
#include "BackgroundCommand.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

BackgroundCommand::~BackgroundCommand() { stop(); }

bool BackgroundCommand::start(const std::vector<std::string>& argv, std::string& error)
{
    stop();
    m_dExitStatus = -1;
    m_strPending.clear();
    if (argv.empty()) {
        error = "no program to run";
        return false;
    }
    int pipeFds[2];
    // Both ends close themselves in the program at exec; the copies made on 1 and 2 below don't
    // inherit that flag and stay open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets stop()
    // signal -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    // posix_spawn returns the error number instead of setting errno.
    if (failed != 0) {
        ::close(pipeFds[0]);
        error = "cannot start " + argv[0] + ": " + std::strerror(failed);
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_dOutput = pipeFds[0];
    return true;
}

std::vector<std::string> BackgroundCommand::readLines()
{
    std::vector<std::string> lines;
    if (m_dOutput < 0) return lines;
    bool ended = false;
    for (;;) {
        char chunk[4096];
        const ssize_t n = ::read(m_dOutput, chunk, sizeof chunk);
        if (n > 0) {
            m_strPending.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Zero means no process holds the write end any more. EAGAIN only means nothing is waiting
        // now; other errors count as the end.
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // With "ab\ncd" pending, "ab" is returned and "cd" waits for its line break.
    for (std::size_t end; (end = m_strPending.find('\n')) != std::string::npos;) {
        lines.push_back(m_strPending.substr(0, end));
        m_strPending.erase(0, end + 1);
    }
    if (ended) {
        if (!m_strPending.empty()) lines.push_back(m_strPending);
        m_strPending.clear();
        reap();
    }
    return lines;
}

void BackgroundCommand::reap()
{
    if (m_dOutput >= 0) ::close(m_dOutput);
    m_dOutput = -1;
    if (m_pid <= 0) return;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_dExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
}

void BackgroundCommand::stop()
{
    if (m_pid > 0) {
        // The group is the program's own (it was started as its leader): its workers go with it. Nothing of
        // what it was doing is kept, so it need not be asked politely (and a game's SDL would turn a request
        // into a quit event it may never look at).
        ::kill(-m_pid, SIGKILL);
        reap();
        // The program may have exited just before the kill, and reap() then stored its real
        // status; a stopped command reports -1 regardless.
        m_dExitStatus = -1;
    }
    if (m_dOutput >= 0) ::close(m_dOutput);
    m_dOutput = -1;
}
