#include "e2e_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace bwx::e2e {
namespace {

// Monotonic, so a change of the wall clock cannot stretch or cut a deadline.
long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// What a process is doing, as /proc tells it.
struct ProcessWait {
  bool known = false;    // the state could be read
  bool stopped = false;  // stopped by a signal or a tracer
  bool running = false;  // on a processor, or between system calls
  long call = -1;        // the system call it is blocked in
  unsigned long long args[6] = {};
};

#if defined(__x86_64__)
constexpr long kPoll = 7, kPpoll = 271, kWait4 = 61, kWaitId = 247;
#else
constexpr long kPoll = -2, kPpoll = -2, kWait4 = -2, kWaitId = -2;
#endif

std::string readProcFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

ProcessWait waitOf(pid_t pid) {
  ProcessWait w;
  if (kPoll < 0) return w;
  const std::string dir = "/proc/" + std::to_string(pid);
  const std::string stat = readProcFile(dir + "/stat");
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return w;
  const char state = stat[paren + 2];
  if (state == 'Z' || state == 'X') return w;
  // A job stopped by a signal waits; a tracing stop (a tracer such as
  // strace holds the program at each system call) is still at work.
  w.stopped = state == 'T';
  std::istringstream call(readProcFile(dir + "/syscall"));
  std::string first;
  if (!(call >> first)) return w;
  w.known = true;
  if (first == "running") {
    w.running = true;
    return w;
  }
  w.call = std::strtol(first.c_str(), nullptr, 10);
  if (w.call < 0) w.running = true;  // between system calls: still working
  for (unsigned long long& a : w.args) {
    std::string hex;
    if (!(call >> hex)) break;
    a = std::strtoull(hex.c_str(), nullptr, 16);
  }
  return w;
}

// Bytes the process has read through read() and its kind, files included.
unsigned long long charsRead(pid_t pid) {
  std::istringstream io(readProcFile("/proc/" + std::to_string(pid) + "/io"));
  std::string key;
  unsigned long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// Whether a blocked process waits for input with no deadline: a poll with
// no timeout, which the program only makes once nothing is due but a key.
bool waitsForInputAlone(const ProcessWait& w) {
  if (w.call == kPoll) return static_cast<int>(static_cast<unsigned>(w.args[2])) < 0;
  if (w.call == kPpoll) return w.args[2] == 0;
  return false;
}

bool waitsWithDeadline(const ProcessWait& w) {
  return (w.call == kPoll || w.call == kPpoll) && !waitsForInputAlone(w);
}

// Encodes one code point in one to four bytes; 0x2554, for example, takes the three-byte branch
// and becomes E2 95 94.
std::string utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The user pointer is the session's props_, registered in the constructor. Returning 1 also for
// properties not kept here matters: libvterm takes 0 as a refusal and would not apply the change.
int onSetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* p = static_cast<TerminalProps*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: p->cursorVisible = val->boolean; break;
    case VTERM_PROP_ALTSCREEN: p->altScreen = val->boolean; break;
    case VTERM_PROP_CURSORSHAPE: p->cursorShape = val->number; break;
    default: break;
  }
  return 1;
}

const std::map<std::string, std::string>& keyTable() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t = {
        {"F1", "\x1bOP"},
        {"F2", "\x1bOQ"},
        {"F3", "\x1bOR"},
        {"F4", "\x1bOS"},
        {"TAB", "\t"},
        {"BACKTAB", "\x1b[Z"},
        {"ENTER", "\r"},
        {"CTRLENTER", "\n"},
        {"ESCAPE", "\x1b"},
        {"UP", "\x1b[A"},
        {"DOWN", "\x1b[B"},
        {"RIGHT", "\x1b[C"},
        {"LEFT", "\x1b[D"},
        {"HOME", "\x1b[H"},
        {"END", "\x1b[F"},
        {"PGUP", "\x1b[5~"},
        {"PGDOWN", "\x1b[6~"},
        {"INS", "\x1b[2~"},
        {"DEL", "\x1b[3~"},
        {"CTRLPGUP", "\x1b[5;5~"},
        {"CTRLPGDOWN", "\x1b[6;5~"},
        {"CTRLHOME", "\x1b[1;5H"},
        {"CTRLEND", "\x1b[1;5F"},
        {"CTRLLEFT", "\x1b[1;5D"},
        {"CTRLRIGHT", "\x1b[1;5C"},
        {"BACKSPACE", "\x7f"},
        {"CTRLBACKSPACE", "\x08"},
        {"SPACE", " "},
        {"ALTH", "\x1bh"},
        {"ALTX", "\x1bx"},
        {"ALTM", "\x1bm"},
        {"ALTC", std::string("\x1b") + 'c'},
        {"SHIFTF7", "\x1b[18;2~"},
    };
    const char* letters = "PQRS";
    const int tilde[] = {15, 17, 18, 19, 20, 21};
    for (int i = 0; i < 10; ++i) {
      std::string n = std::to_string(i + 1);
      if (i < 4) {
        t["ALTF" + n] = std::string("\x1b[1;3") + letters[i];
        t["CTRLF" + n] = std::string("\x1b[1;5") + letters[i];
      } else {
        std::string num = std::to_string(tilde[i - 4]);
        t["F" + n] = "\x1b[" + num + "~";
        t["ALTF" + n] = "\x1b[" + num + ";3~";
        t["CTRLF" + n] = "\x1b[" + num + ";5~";
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

TerminalSession::TerminalSession(SessionOptions options)
    : options_(std::move(options)), rows_(options_.rows), cols_(options_.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, options_.utf8Terminal ? 1 : 0);
  // Answers go straight to a string: libvterm's own buffer holds only 64
  // bytes and drops what does not fit when several questions come at once.
  vterm_output_set_callback(
      vt_,
      [](const char* bytes, std::size_t len, void* user) {
        static_cast<TerminalSession*>(user)->terminalAnswers_.append(bytes, len);
      },
      this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, options_.altScreen ? 1 : 0);
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = onSetTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, &props_);
  vterm_screen_reset(screen_, 1);
  if (!options_.terminalSetup.empty())
    vterm_input_write(vt_, options_.terminalSetup.data(), options_.terminalSetup.size());

  std::string exe = options_.exe.empty() ? std::string(BWX_EXE) : options_.exe;
  std::vector<std::string> argv = {exe};
  argv.insert(argv.end(), options_.args.begin(), options_.args.end());
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"}, {"HOME", "/tmp"}, {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
  for (const std::string& e : options_.env) {
    auto eq = e.find('=');
    if (eq == std::string::npos) env.erase(e);
    else env[e.substr(0, eq)] = e.substr(eq + 1);
  }
  std::vector<std::string> envStrings;
  for (auto& [k, v] : env) envStrings.push_back(k + "=" + v);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ == 0) {
    if (!options_.cwd.empty() && chdir(options_.cwd.c_str()) != 0) _exit(126);
    for (int sig : options_.ignoredSignals) ::signal(sig, SIG_IGN);
    std::vector<char*> av, ev;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    for (auto& e : envStrings) ev.push_back(e.data());
    ev.push_back(nullptr);
    execve(exe.c_str(), av.data(), ev.data());
    _exit(127);
  }
  if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  // Once reaped, the pid may belong to another process, so it must not be signalled. SIGKILL also
  // ends a child that is stopped.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void TerminalSession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        pump(5);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    sentSinceIdle_ += static_cast<unsigned long long>(n);
  }
}

std::string TerminalSession::keyBytes(const std::string& name) {
  auto it = keyTable().find(name);
  if (it != keyTable().end()) return it->second;
  if (name.size() == 1) return name;
  // The quotes are stripped, so 'ab' gives ab. Since sendKeys splits at whitespace, quoted text
  // cannot hold a space; SPACE is there for that.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
    return name.substr(1, name.size() - 2);
  return {};
}

void TerminalSession::sendKeys(const std::string& names) {
  std::istringstream in(names);
  std::string word;
  while (in >> word) {
    std::string bytes = keyBytes(word);
    if (bytes.empty()) throw std::invalid_argument("unknown key name " + word);
    // On a loaded machine the program may take a while to answer; a key
    // sent before it waits again would be thrown away as type-ahead. So
    // each key goes to a program that waits for it, and the next waits
    // until the program has taken this one and waits again. After Esc the
    // program waits out the Esc timeout before it acts on the key.
    waitIdle();
    send(bytes);
    waitIdle(word == "ESCAPE" ? 150 : 60);
  }
}

pid_t TerminalSession::watchedProcess() const {
  // A shell or a tracer that started the program waits for it: watch the
  // newest process it waits for instead.
  pid_t pid = pid_;
  for (int depth = 0; depth < 4; ++depth) {
    const ProcessWait w = waitOf(pid);
    if (!w.known || (w.call != kWait4 && w.call != kWaitId)) break;
    std::istringstream children(readProcFile("/proc/" + std::to_string(pid) + "/task/" +
                                             std::to_string(pid) + "/children"));
    pid_t child = 0, newest = 0;
    while (children >> child) newest = child;
    if (newest <= 0) break;
    pid = newest;
  }
  return pid;
}

void TerminalSession::waitIdle(int quietMs, int maxMs) {
  // How long a program that waits for input alone may still owe the read
  // of bytes sent to it: input the program flushes is never read.
  constexpr int kUnreadGraceMs = 250;
  const long long end = nowMs() + maxMs;
  long long idleSince = -1;
  while (!eof_ && nowMs() < end) {
    while (readOnce(0)) {}
    if (reaped_) return;
    const pid_t pid = watchedProcess();
    const ProcessWait w = waitOf(pid);
    if (!w.known) {
      settle(quietMs, static_cast<int>(std::max(0LL, end - nowMs())));
      break;
    }
    const unsigned long long read = charsRead(pid);
    const bool taken = read >= readMark_ + sentSinceIdle_;
    if (w.stopped || (taken && waitsForInputAlone(w))) {
      if (readOnce(0)) continue;  // it drew more on its way: look again
      break;
    }
    if (waitsForInputAlone(w) || (taken && waitsWithDeadline(w))) {
      // Waiting with bytes unread (they may still be on their way to it),
      // or with something due: count the time it stays so, quietly.
      if (idleSince < 0) idleSince = nowMs();
      const int need = waitsForInputAlone(w) ? kUnreadGraceMs : quietMs;
      if (readOnce(5)) idleSince = -1;
      else if (nowMs() - idleSince >= need) break;
      continue;
    }
    idleSince = -1;
    readOnce(2);
  }
  const pid_t pid = watchedProcess();
  readMark_ = charsRead(pid);
  sentSinceIdle_ = 0;
}

void TerminalSession::signal(int sig) { kill(pid_, sig); }

// Goes to the emulator alone; the child does not see it and output_ does not record it.
void TerminalSession::drawAsOther(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

bool TerminalSession::cookedInput() const {
  termios t{};
  // A failed query also gives false, the same answer as raw mode.
  if (tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

void TerminalSession::setCookedInput() {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return;
  t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  t.c_iflag |= ICRNL;
  t.c_oflag |= OPOST;
  tcsetattr(master_, TCSANOW, &t);
}

void TerminalSession::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // The emulator is resized first, so whatever the child draws in answer to the size change lands
  // on a grid of the new size.
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

// The answers a terminal gives to the program's start-up queries: libvterm
// answers the device-attributes request itself; a kitty terminal would also
// answer the flags query, so the session does that when asked to.
void TerminalSession::answerQueries(std::string_view chunk) {
  if (!options_.kittyTerminal) return;
  queryTail_ += chunk;
  std::size_t at;
  while ((at = queryTail_.find("\x1b[?u")) != std::string::npos) {
    send("\x1b[?0u");
    queryTail_.erase(0, at + 4);
  }
  // The query is four bytes long and may be split between two reads. Keeping three bytes lets
  // "ESC[?" meet a "u" in the next chunk, yet can never hold a whole query.
  if (queryTail_.size() > 3) queryTail_.erase(0, queryTail_.size() - 3);
}

// Answers the questions of options_.answers and takes them out of what
// libvterm sees, so that its own answer does not follow.
std::string TerminalSession::answerOwnQuestions(std::string_view chunk) {
  std::string rest(chunk);
  if (options_.answers.empty()) return rest;
  std::string seen = answerTail_ + rest;
  std::size_t longest = 0;
  for (const auto& [question, answer] : options_.answers) {
    longest = std::max(longest, question.size());
    for (std::size_t at = seen.find(question); at != std::string::npos;
         at = seen.find(question, at + 1)) {
      send(answer);
      if (at >= answerTail_.size()) rest.erase(rest.find(question), question.size());
    }
  }
  // Shorter than any question, so none is answered twice.
  answerTail_ = seen.substr(seen.size() - std::min(seen.size(), longest - 1));
  return rest;
}

void TerminalSession::forwardTerminalAnswers() {
  if (terminalAnswers_.empty()) return;
  std::string answers;
  answers.swap(terminalAnswers_);
  send(answers);
}

bool TerminalSession::readOnce(int timeoutMs) {
  if (eof_) return false;
  pollfd p{master_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r <= 0) return false;
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    eof_ = true;  // EIO: every holder of the other side has closed it
    return false;
  }
  std::string_view chunk(buf, static_cast<std::size_t>(n));
  output_.append(chunk);
  answerQueries(chunk);
  std::string forTerminal = utf8Tail_ + answerOwnQuestions(chunk);
  utf8Tail_.clear();
  // A character whose UTF-8 bytes a read cut in two waits for the rest:
  // libvterm would show each part as a character of its own.
  if (options_.utf8Terminal) {
    std::size_t lead = forTerminal.size();
    for (int back = 0; back < 3 && lead > 0; ++back) {
      const auto b = static_cast<unsigned char>(forTerminal[lead - 1]);
      if ((b & 0xC0) != 0x80) break;  // not a continuation byte
      --lead;
    }
    if (lead > 0) {
      const auto b = static_cast<unsigned char>(forTerminal[lead - 1]);
      const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (need > forTerminal.size() - (lead - 1)) {
        utf8Tail_ = forTerminal.substr(lead - 1);
        forTerminal.resize(lead - 1);
      }
    }
  }
  vterm_input_write(vt_, forTerminal.data(), forTerminal.size());
  forwardTerminalAnswers();
  return true;
}

void TerminalSession::pump(int ms) {
  long long end = nowMs() + ms;
  for (;;) {
    long long left = end - nowMs();
    if (left <= 0 || eof_) return;
    readOnce(static_cast<int>(left));
  }
}

// Each chunk restarts the quiet period: with the defaults, output every 50 ms keeps this reading
// until the 2000 ms are up.
void TerminalSession::settle(int quietMs, int maxMs) {
  long long end = nowMs() + maxMs;
  while (nowMs() < end && !eof_) {
    if (!readOnce(quietMs)) return;
  }
}

bool TerminalSession::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (nowMs() >= end) return false;
    // The short wait makes the condition be tested again about every 20 ms even when nothing
    // arrives.
    if (!readOnce(20) && eof_) return condition();
  }
}

// Rows are joined with a newline, so text that wraps onto the next row is not found.
bool TerminalSession::waitForText(const std::string& text, int timeoutMs) {
  return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeoutMs);
}

bool TerminalSession::waitStopped(int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  while (!reaped_) {
    int status = 0;
    // WUNTRACED makes waitpid report a stop as well, which does not reap the child. If it ended
    // instead, the status is kept for a later waitExit.
    pid_t r = waitpid(pid_, &status, WNOHANG | WUNTRACED);
    if (r == pid_ && WIFSTOPPED(status)) return true;
    if (r == pid_) {
      reaped_ = true;
      rawStatus_ = status;
      return false;
    }
    if (nowMs() >= end) return false;
    readOnce(10);
  }
  return false;
}

ExitStatus TerminalSession::waitExit(int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  while (!reaped_) {
    pid_t r = waitpid(pid_, &rawStatus_, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      break;
    }
    // On timeout the child is left running, so the caller may wait again; the destructor kills it
    // otherwise.
    if (nowMs() >= end) {
      ExitStatus s;
      s.timedOut = true;
      return s;
    }
    readOnce(10);
  }
  // Output written just before the exit may still be unread. The 50 ms limit ends the loop if
  // another process keeps the terminal open.
  while (!eof_ && readOnce(50)) {}
  ExitStatus s;
  if (WIFEXITED(rawStatus_)) {
    s.exited = true;
    // Only the low eight bits survive, so an exit with -1 reads as 255.
    s.code = WEXITSTATUS(rawStatus_);
  } else if (WIFSIGNALED(rawStatus_)) {
    s.signal = WTERMSIG(rawStatus_);
  }
  return s;
}

std::string TerminalSession::rowText(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, c}, &cell);
    // A cell never written holds 0. Blanks keep the columns aligned, but offsets in the string
    // count bytes, and a box-drawing character takes three.
    if (cell.chars[0] == 0) {
      s += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      s += utf8(cell.chars[i]);
  }
  return s;
}

std::string TerminalSession::screenText() const {
  std::string s;
  for (int r = 0; r < rows_; ++r) {
    if (r) s += '\n';
    s += rowText(r);
  }
  return s;
}

namespace {

int colourIndex(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a colour of the 256 or a 24-bit one: see fgRgb and bgRgb
}

int rgbOf(const VTermScreen* screen, VTermColor c) {
  vterm_screen_convert_color_to_rgb(screen, &c);
  return c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

}  // namespace

int TerminalSession::fg(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return colourIndex(cell.fg, true);
}

int TerminalSession::bg(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return colourIndex(cell.bg, false);
}

int TerminalSession::fgRgb(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return rgbOf(screen_, cell.fg);
}

int TerminalSession::bgRgb(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return rgbOf(screen_, cell.bg);
}

bool TerminalSession::blink(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell.attrs.blink != 0;
}

// Counted from 0, like the rows and columns of the cell queries.
int TerminalSession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int TerminalSession::cursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace bwx::e2e
