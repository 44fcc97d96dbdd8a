#pragma once
// The kill tests' writer: a forked child that writes and acknowledges each write on a pipe,
// killed with SIGKILL once enough acknowledgements arrived.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace testsupport {

struct KilledWriter {
    int received = 0;  ///< acknowledgements read, also those that came after the kill
    int lastAck = -1;  ///< the last number acknowledged; -1: none
    int status = 0;    ///< the child's wait status
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

/// Runs writer(ackFd) in a forked child that writes int32 acknowledgements to ackFd and never
/// returns; kills it once acksBeforeKill of them arrived. onAck sees every acknowledgement.
inline KilledWriter killAfterAcks(int acksBeforeKill, const std::function<void(int ackFd)>& writer,
                                  const std::function<void(std::int32_t)>& onAck = {}) {
    KilledWriter out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(5);
    }
    close(fds[1]);
    std::int32_t n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) {
        out.lastAck = n;
        if (onAck) onAck(n);
        if (++out.received == acksBeforeKill) kill(child, SIGKILL);
    }
    close(fds[0]);
    waitpid(child, &out.status, 0);
    return out;
}

}  // namespace testsupport
