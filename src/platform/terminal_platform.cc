#include "platform/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/copy_text.h"
#include "platform/cell_renderer.h"
#include "platform/glyphs.h"
#include "platform/key_decoder.h"
#include "platform/terminal_modes.h"

namespace bwx {
namespace {

// What a signal handler needs to give the terminal back: written once at
// start-up, read only by the handler.
struct EmergencyRestore {
  int fd = -1;
  bool haveTermios = false;
  termios original{};
  char bytes[256] = {};
  std::size_t length = 0;
};

// The one piece of process-wide state: a handler for SIGTERM or SIGSEGV is
// called with nothing but the signal number, so the record it restores from
// has to be reachable from here. It is set while the terminal is ours and
// taken (exchanged for null) by whoever restores first.
std::atomic<EmergencyRestore*> activeRestore{nullptr};

// Signals that end the program: the terminal is restored, then the signal
// is raised again with its default action so the exit status tells it.
// The first ones are always caught; the hang-up also ends a wait on a
// terminal that went away. The others end the program only when nobody
// told it to ignore them, so an inherited SIG_IGN is kept.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,   SIGQUIT,   SIGSEGV, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGILL,   SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGXCPU, SIGXFSZ,  SIGVTALRM, SIGPROF, SIGSYS,
                                  SIGTRAP, SIGPWR,  SIGSTKFLT};
constexpr int kEndingCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);
constexpr int kAlwaysCaught = 9;

// Catches ending signal i unless it is one that may stay ignored and is.
bool catchEndingSignal(int i, const struct sigaction& handler, struct sigaction& old) {
  if (::sigaction(kEndingSignals[i], nullptr, &old) != 0) return false;
  if (i >= kAlwaysCaught && old.sa_handler == SIG_IGN) return false;
  return ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
}

extern "C" void onEndingSignal(int sig) {
  EmergencyRestore* r = activeRestore.exchange(nullptr);
  if (r != nullptr) {
    ssize_t ignored = ::write(r->fd, r->bytes, r->length);
    (void)ignored;
    if (r->haveTermios) ::tcsetattr(r->fd, TCSAFLUSH, &r->original);
  }
  // SA_RESETHAND put the default action back; it is delivered when the
  // handler returns (or, for a fault, when the instruction runs again).
  ::raise(sig);
}

constexpr unsigned kKittyFlags = 1 | 2 | 8 | 16;  // disambiguate, events, all keys, text
constexpr int kAnswerTimeoutMs = 200;
constexpr int kShiftPollMs = 50;

std::uint64_t monotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

void writeAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;  // the terminal is gone; nothing sensible is left to do
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void writeAll(int fd, std::string_view bytes) { writeAll(fd, bytes.data(), bytes.size()); }

bool startsWith(const char* s, const char* prefix) {
  return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The character set a locale name asks for ("de_DE.UTF-8@euro" gives
// "UTF-8"), from the variable that decides LC_CTYPE.
std::string codesetOfLocaleName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    std::string_view name = value;
    auto dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return std::string(name.substr(0, name.find('@')));
  }
  return {};
}

// The locale's character set decides how glyphs go out; LC_CTYPE is put
// back afterwards so no other code sees a changed locale. A locale that is
// named but not installed (common in containers) still says by its name
// what the terminal speaks.
// True when any variable of the locale is set; with none at all the
// character set is the terminal's to tell.
bool localeNamed() {
  for (char** e = environ; *e != nullptr; ++e) {
    if (startsWith(*e, "LANG=") || startsWith(*e, "LC_")) return true;
  }
  return false;
}

// Terminals that speak UTF-8 whatever the locale: kitty and the VTE family.
bool knownUtf8Terminal() {
  const char* vte = std::getenv("VTE_VERSION");
  return startsWith(std::getenv("TERM"), "xterm-kitty") || (vte != nullptr && *vte != '\0');
}

void readLocale(GlyphSet& glyphs, InputEncoding& encoding) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = ::nl_langinfo(CODESET);
  else codeset = codesetOfLocaleName();
  std::setlocale(LC_CTYPE, previous.c_str());
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  glyphs = lower == "utf8" ? GlyphSet::Utf8 : GlyphSet::Ascii;
  // Terminals send UTF-8 today whatever the locale says; only a locale that
  // names Latin-1 is taken at its word for typed bytes.
  encoding = lower == "iso88591" ? InputEncoding::Latin1 : InputEncoding::Utf8;
}

}  // namespace

struct TerminalPlatform::State {
  int fd = -1;
  bool ownFd = false;
  GlyphSet glyphs = GlyphSet::Utf8;
  InputEncoding encoding = InputEncoding::Utf8;

  bool saved = false;
  bool linuxConsole = false;  // sequences of the Linux virtual console
  bool consoleShift = false;  // TIOCLINUX reports the shift state
  bool kitty = false;
  bool probeUtf8 = false;  // no locale: a written character tells the width
  int cursorStyle = 0;     // what the user had; 0 is the terminal's default
  bool mouse = true;       // mouse reports asked for while the terminal is ours
  TerminalModes modes;     // what the terminal said of the modes changed
  ColourChoice colourChoice = ColourChoice::Auto;
  termios original{};
  termios raw{};
  bool haveTermios = false;
  int answersOwed = 0;     // start-up questions whose answers have not come in yet
  bool suspended = false;  // the terminal was given back for a job-control stop
  EmergencyRestore emergency;
  struct sigaction oldActions[kEndingCount] = {};
  bool caught[kEndingCount] = {};
  sigset_t oldMask{};
  int signalFd = -1;

  KeyDecoder decoder;
  CellRenderer renderer;
  std::string out;
  bool resizePending = false;  // a resize no wait has reported yet
  unsigned lastShift = 0;
};

namespace {

// Signals that wait for waitEvent instead of interrupting whatever runs:
// a resize, and the job-control stop and continue, which need the terminal
// given back and taken again between two frames, not in a signal handler.
// A stop the parent ignores (a shell without job control) stays ignored.
sigset_t deferredSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  struct sigaction old {};
  if (::sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
    sigaddset(&set, SIGTSTP);
  return set;
}

// The keypad in application mode, so its Enter is told from Ctrl+J; a
// paste comes bracketed, so it is told from typing.
std::string enterBytes(bool linuxConsole) {
  if (linuxConsole) return "\x1b[?25l\x1b=";
  return "\x1b[?1049h\x1b[?25l\x1b=\x1b[?2004h";
}

// Mouse reports in the SGR form (any column, press and release told
// apart), for clicks and for drags with a button held.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

std::string kittyPushBytes(unsigned flags) { return "\x1b[>" + std::to_string(flags) + "u"; }

std::string restoreBytes(bool kitty, bool linuxConsole, int cursorStyle,
                         const TerminalModes& modes) {
  std::string s = "\x1b[0m";
  s += modes.mouseRestoreBytes();
  if (kitty) s += "\x1b[<u";
  if (linuxConsole) {
    // No alternate screen there: leave a clean screen rather than ours.
    s += "\x1b[?0c\x1b[?25h\x1b>\x1b[H\x1b[2J";
  } else {
    s += "\x1b[" + std::to_string(cursorStyle) + " q";
    // xterm's own modes were set only once the terminal was known not to
    // be kitty, which would log each as an error.
    s += modes.restoreBytes(!kitty);
  }
  return s;
}

void setEmergencyBytes(EmergencyRestore& e, const std::string& bytes) {
  e.length = std::min(bytes.size(), sizeof e.bytes);
  std::memcpy(e.bytes, bytes.data(), e.length);
}

// Reads and drops what the terminal still owes when it is given back in
// the middle of start-up's questions (memory ran out meanwhile): the
// answers up to the end of each device-attributes answer (ESC [ ? ... c),
// for at most the answer time. Left unread they would arrive after the
// terminal is given back and be echoed where the shell's prompt is. Needs no
// memory.
void dropOwedAnswers(int fd, int owed) {
  const std::uint64_t end = monotonicMs() + kAnswerTimeoutMs;
  enum { Outside, Escape, Bracket, Attributes } state = Outside;
  char bytes[256];
  while (owed > 0) {
    const std::uint64_t now = monotonicMs();
    if (now >= end) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(end - now)) <= 0) continue;
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n && owed > 0; ++i) {
      const char c = bytes[i];
      if (c == '\x1b') state = Escape;
      else if (state == Escape) state = c == '[' ? Bracket : Outside;
      else if (state == Bracket) state = c == '?' ? Attributes : Outside;
      else if (state == Attributes && c == 'c') owed -= 1, state = Outside;
      else if (state == Attributes && !((c >= '0' && c <= '9') || c == ';')) state = Outside;
    }
  }
}

int consoleShiftState(int fd) {
  char arg = TIOCL_GETSHIFTSTATE;
  if (::ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
  return static_cast<unsigned char>(arg);
}

}  // namespace

TerminalPlatform::TerminalPlatform() : s_(std::make_unique<State>()) {
  s_->fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  s_->ownFd = s_->fd >= 0;
  if (s_->fd < 0) s_->fd = STDIN_FILENO;
  readLocale(s_->glyphs, s_->encoding);
  if (!localeNamed()) {
    s_->glyphs = knownUtf8Terminal() ? GlyphSet::Utf8 : GlyphSet::Ascii;
    s_->probeUtf8 = s_->glyphs == GlyphSet::Ascii;
  }
}

TerminalPlatform::~TerminalPlatform() {
  restoreConsole();
  if (s_->ownFd) ::close(s_->fd);
}

bool TerminalPlatform::outputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void TerminalPlatform::setColourChoice(ColourChoice choice) {
  s_->colourChoice = choice;
  if (s_->saved) s_->renderer.setColourDepth(colourDepth());
}

ColourDepth TerminalPlatform::colourDepth() const {
  const State& s = *s_;
  switch (s.colourChoice) {
    case ColourChoice::Direct: return ColourDepth::Direct;
    case ColourChoice::Palette256: return ColourDepth::Palette256;
    case ColourChoice::Indexed16: return ColourDepth::Indexed16;
    case ColourChoice::Auto: break;
  }
  if (s.linuxConsole) return ColourDepth::Indexed16;
  const std::string_view colourTerm = std::getenv("COLORTERM") ? std::getenv("COLORTERM") : "";
  const std::string_view term = std::getenv("TERM") ? std::getenv("TERM") : "";
  if (colourTerm == "truecolor" || colourTerm == "24bit" || term.ends_with("-direct") ||
      s.decoder.directColourReported())
    return ColourDepth::Direct;
  if (term.find("256col") != std::string_view::npos) return ColourDepth::Palette256;
  return ColourDepth::Indexed16;
}

TermSize TerminalPlatform::size() {
  winsize ws{};
  if (::ioctl(s_->fd, TIOCGWINSZ, &ws) != 0) return {0, 0};
  return {ws.ws_row, ws.ws_col};
}

void TerminalPlatform::saveConsole() {
  State& s = *s_;
  if (s.saved) return;
  s.saved = true;
  s.haveTermios = ::tcgetattr(s.fd, &s.original) == 0;
  KeyDecoderOptions options;
  options.encoding = s.encoding;
  if (s.haveTermios && (s.original.c_cc[VERASE] == 0x08 || s.original.c_cc[VERASE] == 0x7F))
    options.erase = s.original.c_cc[VERASE];
  s.decoder = KeyDecoder(options);

  int shift = consoleShiftState(s.fd);
  s.consoleShift = shift >= 0;
  s.linuxConsole = s.consoleShift || startsWith(std::getenv("TERM"), "linux");

  // Every byte string is made before the terminal is touched: memory that
  // runs out on the way leaves it as it was.
  // The modes' answers end with the device attributes, so that answers
  // still owed when start-up is cut short can be told where they end.
  const std::string enter =
      (s.linuxConsole ? std::string() : TerminalModes::queryBytes() + "\x1b[c") +
      enterBytes(s.linuxConsole) + (s.mouse ? std::string(kMouseOn) : std::string());
  const std::string restore = restoreBytes(false, s.linuxConsole, 0, TerminalModes{});
  s.emergency.fd = s.fd;
  s.emergency.haveTermios = s.haveTermios;
  s.emergency.original = s.original;
  setEmergencyBytes(s.emergency, restore);
  activeRestore.store(&s.emergency);
  struct sigaction sa {};
  sa.sa_handler = onEndingSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int i = 0; i < kEndingCount; ++i) s.caught[i] = catchEndingSignal(i, sa, s.oldActions[i]);

  // Resizes and job control arrive through a signalfd, so they need no handler.
  sigset_t deferred = deferredSignals();
  ::sigprocmask(SIG_BLOCK, &deferred, &s.oldMask);
  s.signalFd = ::signalfd(-1, &deferred, SFD_NONBLOCK | SFD_CLOEXEC);

  enterTerminalModes(enter);
  s.renderer =
      CellRenderer(s.glyphs, s.linuxConsole ? CursorCodes::LinuxConsole : CursorCodes::Decscusr);
  s.renderer.setColourDepth(colourDepth());
  TermSize ts = size();
  s.renderer.resize(ts.rows, ts.cols);
  // Start-up is through: an answer still to come is read as input.
  s.answersOwed = 0;
}

void TerminalPlatform::enterTerminalModes(std::string_view init) {
  State& s = *s_;
  if (s.haveTermios) {
    termios& raw = s.raw;
    raw = s.original;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;  // reads never block; poll does the waiting
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(s.fd, TCSAFLUSH, &raw);
  }
  // Alternate screen first: the kitty flags belong to the screen they
  // were pushed on. Each mode changed is asked for before, so that it can
  // be given back as it was.
  writeAll(s.fd, init);
  if (s.linuxConsole) return;
  ++s.answersOwed;
  if (waitForAnswers(monotonicMs() + kAnswerTimeoutMs)) --s.answersOwed;
  detectKitty();
}

// Asks, in one go, for the kitty flags, the cursor style and (without a
// locale) where the cursor stands after one two-byte character; the device
// attributes answer last, so every answer the terminal gives is in by then.
void TerminalPlatform::detectKitty() {
  State& s = *s_;
  std::string ask;
  if (s.probeUtf8) ask += "\x1b[2;1H\xc3\xa9\x1b[6n";
  // A 24-bit colour set and asked back: a terminal that has such colours
  // reports it as set.
  ask += "\x1bP$q q\x1b\\\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1b[?u\x1b[c";
  writeAll(s.fd, ask);
  ++s.answersOwed;
  bool answered = waitForAnswers(monotonicMs() + kAnswerTimeoutMs);
  if (answered) --s.answersOwed;
  s.kitty = s.decoder.kittyReported();
  if (answered && !s.kitty) {
    // xterm's key modifiers are asked for only now: kitty would log the
    // question as an error. The attributes again mark the end of the answer;
    // the attribute reset undoes the question where it is misread as one.
    const std::string query = TerminalModes::xtermQueryBytes() + "\x1b[0m\x1b[c";
    writeAll(s.fd, query);
    ++s.answersOwed;
    if (waitForAnswers(monotonicMs() + kAnswerTimeoutMs)) --s.answersOwed;
  }
  s.modes = TerminalModes::fromAnswers(s.decoder);
  if (std::optional<int> style = s.decoder.cursorStyle(); style && *style <= 6)
    s.cursorStyle = *style;
  if (s.probeUtf8) {
    // One cell for the character: the terminal decoded it as UTF-8.
    if (s.decoder.reportedColumn() == 2) s.glyphs = GlyphSet::Utf8;
    writeAll(s.fd, std::string_view("\x1b[2;1H\x1b[2K"));
  }
  const std::string modes = s.kitty ? kittyPushBytes(kKittyFlags) : s.modes.xtermEnterBytes();
  const std::string restore = restoreBytes(s.kitty, s.linuxConsole, s.cursorStyle, s.modes);
  writeAll(s.fd, modes);
  setEmergencyBytes(s.emergency, restore);
}

// Reads until the device attributes arrive (true) or the time is up.
bool TerminalPlatform::waitForAnswers(std::uint64_t end) {
  State& s = *s_;
  for (;;) {
    std::uint64_t now = monotonicMs();
    if (now >= end) return false;
    pollfd p{s.fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(end - now)) <= 0) continue;
    readAvailable();
    if (s.decoder.takeDeviceAttributes()) return true;
  }
}

void TerminalPlatform::restoreConsole() {
  State& s = *s_;
  if (!s.saved) return;
  s.saved = false;
  // Hold off the ending signals until the terminal is back; one that comes
  // meanwhile is delivered afterwards, with its default action.
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  activeRestore.store(nullptr);

  s.out.clear();
  // The bytes were made when the modes were entered: giving the terminal
  // back needs no memory, so it works when memory has run out.
  writeAll(s.fd, s.emergency.bytes, s.emergency.length);
  if (s.answersOwed > 0) dropOwedAnswers(s.fd, s.answersOwed);
  s.answersOwed = 0;
  // TCSAFLUSH also drops what the terminal sent after the last key (key
  // releases), which would otherwise land in the shell.
  if (s.haveTermios) ::tcsetattr(s.fd, TCSAFLUSH, &s.original);
  s.kitty = false;

  for (int i = 0; i < kEndingCount; ++i) {
    if (s.caught[i]) ::sigaction(kEndingSignals[i], &s.oldActions[i], nullptr);
    s.caught[i] = false;
  }
  if (s.signalFd >= 0) ::close(s.signalFd);
  s.signalFd = -1;
  ::sigprocmask(SIG_SETMASK, &s.oldMask, nullptr);
}

void TerminalPlatform::writeCells(int row, int col, const Cell* cells, int count) {
  s_->renderer.write(row, col, cells, count);
}

void TerminalPlatform::setCursor(int row, int col) { s_->renderer.setCursor(row, col); }

void TerminalPlatform::setCursorVisible(bool visible) { s_->renderer.setCursorVisible(visible); }

void TerminalPlatform::setCursorShape(CursorShape shape) { s_->renderer.setCursorShape(shape); }

void TerminalPlatform::flush() {
  State& s = *s_;
  if (!s.saved) return;
  s.renderer.render(s.out);
  if (s.out.empty()) return;
  writeAll(s.fd, s.out.data(), s.out.size());
  s.out.clear();
}

void TerminalPlatform::readAvailable() {
  State& s = *s_;
  char buf[4096];
  for (;;) {
    // Never block, whatever mode the terminal is in: after a stop the shell
    // may have left it in one where a read waits for a whole line.
    pollfd p{s.fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    ssize_t n = ::read(s.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    s.decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), monotonicMs());
    if (n < static_cast<ssize_t>(sizeof buf)) break;
  }
  s.decoder.expire(monotonicMs());
}

void TerminalPlatform::drainSignals() {
  State& s = *s_;
  if (s.signalFd < 0) return;
  signalfd_siginfo info;
  while (::read(s.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    switch (info.ssi_signo) {
      case SIGWINCH: noteResize(); break;
      case SIGTSTP: suspend(); break;
      case SIGCONT: resume(); break;
      default: break;
    }
  }
}

// The program adopts a new size only between two dialogs; until then the
// terminal keeps showing the old screen. Whatever size the terminal has now,
// it may have reflowed or cleared its rows on the way (several resizes can
// end at the size the program last saw before it looks), so every resize
// sends the whole screen again.
void TerminalPlatform::noteResize() {
  State& s = *s_;
  s.resizePending = true;
  s.renderer.invalidate();
}

// A job-control stop: the shell gets the terminal as it was found, and the
// process stops as it would have without us.
void TerminalPlatform::suspend() {
  State& s = *s_;
  flush();
  activeRestore.store(nullptr);
  std::string bytes = restoreBytes(s.kitty, s.linuxConsole, s.cursorStyle, s.modes);
  writeAll(s.fd, bytes.data(), bytes.size());
  if (s.haveTermios) ::tcsetattr(s.fd, TCSADRAIN, &s.original);
  s.suspended = true;
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::raise(SIGTSTP);  // still blocked: it stops us when unblocked just below
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
  resume();
}

// Going on after a stop, ours or anyone's: the shell set its own terminal
// modes and drew over the screen meanwhile, so both are set up again.
void TerminalPlatform::resume() {
  State& s = *s_;
  if (s.haveTermios) ::tcsetattr(s.fd, TCSADRAIN, &s.raw);
  if (s.suspended) {
    s.suspended = false;
    std::string bytes = enterBytes(s.linuxConsole);
    if (s.mouse) bytes += kMouseOn;
    if (!s.linuxConsole) bytes += s.kitty ? kittyPushBytes(kKittyFlags) : s.modes.xtermEnterBytes();
    writeAll(s.fd, bytes.data(), bytes.size());
    activeRestore.store(&s.emergency);
  }
  s.renderer.invalidate();
  flush();
}

bool TerminalPlatform::shiftChanged() {
  State& s = *s_;
  bool kittyChange = s.decoder.takeModifierChange();
  if (!s.consoleShift && !kittyChange) return false;
  unsigned now = shiftState();
  bool changed = now != s.lastShift;
  s.lastShift = now;
  return changed;
}

InputEvent TerminalPlatform::waitEvent(int timeoutMs) {
  State& s = *s_;
  flush();
  std::uint64_t start = monotonicMs();
  for (;;) {
    drainSignals();  // a continue puts raw mode back before anything is read
    readAvailable();
    if (s.decoder.hasEvent()) return s.decoder.takeEvent();
    if (shiftChanged()) return InputEvent::only(InputEvent::Kind::ModifiersChanged);
    if (s.resizePending) {
      s.resizePending = false;
      const TermSize ts = size();
      s.renderer.resize(ts.rows, ts.cols);
      return InputEvent::only(InputEvent::Kind::Resized);
    }
    std::uint64_t now = monotonicMs();
    long wait = -1;
    if (timeoutMs >= 0) {
      if (now >= start + static_cast<std::uint64_t>(timeoutMs))
        return InputEvent::only(InputEvent::Kind::TimedOut);
      wait = static_cast<long>(start + timeoutMs - now);
    }
    if (auto due = s.decoder.deadline()) {
      long untilDue = *due > now ? static_cast<long>(*due - now) : 0;
      wait = wait < 0 ? untilDue : std::min(wait, untilDue);
    }
    if (s.consoleShift) wait = wait < 0 ? kShiftPollMs : std::min<long>(wait, kShiftPollMs);
    pollfd fds[2] = {{s.fd, POLLIN, 0}, {s.signalFd, POLLIN, 0}};
    int r = ::poll(fds, s.signalFd >= 0 ? 2 : 1, static_cast<int>(wait));
    if (r < 0 && errno != EINTR) return InputEvent::only(InputEvent::Kind::TimedOut);
    if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      ::raise(SIGHUP);  // the terminal went away: end as a hang-up does
      return InputEvent::only(InputEvent::Kind::TimedOut);
    }
  }
}

std::optional<InputEvent> TerminalPlatform::pollEvent() {
  flush();
  readAvailable();
  if (!s_->decoder.hasEvent()) return std::nullopt;
  return s_->decoder.takeEvent();
}

void TerminalPlatform::setMouseReporting(bool on) {
  State& s = *s_;
  if (s.mouse == on) return;
  s.mouse = on;
  if (s.saved && !s.suspended) writeAll(s.fd, on ? kMouseOn : kMouseOff);
}

void TerminalPlatform::discardInput() {
  readAvailable();
  s_->decoder.discardKeys();
}

unsigned TerminalPlatform::shiftState() {
  State& s = *s_;
  if (s.consoleShift) {
    int state = consoleShiftState(s.fd);
    if (state < 0) return 0;
    unsigned r = 0;
    if (state & ((1 << KG_CTRL) | (1 << KG_CTRLL) | (1 << KG_CTRLR))) r |= kShiftCtrl;
    if (state & (1 << KG_ALT)) r |= kShiftAlt;
    if (state & ((1 << KG_SHIFT) | (1 << KG_SHIFTL) | (1 << KG_SHIFTR))) r |= kShiftShift;
    return r;
  }
  if (s.kitty) return s.decoder.heldModifiers();
  return 0;
}

void TerminalPlatform::bell() {
  State& s = *s_;
  if (!s.saved) return;
  s.renderer.render(s.out);
  s.out += '\a';
  writeAll(s.fd, s.out.data(), s.out.size());
  s.out.clear();
}

void TerminalPlatform::setClipboard(std::string_view text) {
  State& s = *s_;
  if (!s.saved) return;
  s.renderer.render(s.out);
  s.out += osc52Sequence(std::string(text));
  writeAll(s.fd, s.out.data(), s.out.size());
  s.out.clear();
}

std::uint32_t TerminalPlatform::nowSeconds() { return static_cast<std::uint32_t>(::time(nullptr)); }

}  // namespace bwx
