#pragma once
// Runs a piece of a test as an ordinary user. The tests may run as root, for
// whom no permission bit binds; what a write-protected file does to a user
// can only be seen without those privileges.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace bwx::test {

// The user the tests become when they run as root.
inline constexpr uid_t kPlainUser = 65534;

// Runs body in a child process without privileges (as kPlainUser when the
// tests run as root) and gives true when body gave true. The child makes its
// own files; body writes what failed to standard error.
inline bool asPlainUser(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kPlainUser) != 0 || ::setuid(kPlainUser) != 0))
      ::_exit(2);
    const bool ok = body();
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// For a body: false, with what was expected and where, on standard error.
inline bool check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "not so: %s\n", what);
  return ok;
}

}  // namespace bwx::test
