#pragma once
// TerminalSession: runs a program on a pseudo-terminal of a given size and
// reads what it draws back through libvterm, a real terminal emulator, so an
// end-to-end test checks what a user's terminal would show.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bwx::e2e {

// Terminal properties as libvterm reports them while they change.
struct TerminalProps {
  bool cursorVisible = true;
  bool altScreen = false;
  int cursorShape = 1;
};

// How a child process ended.
struct ExitStatus {
  bool exited = false;  // ended through exit(); code is valid
  int code = -1;
  int signal = 0;  // the signal that ended it, or 0
  bool timedOut = false;
};

// Starting parameters of a session.
struct SessionOptions {
  int rows = 25;
  int cols = 80;
  std::vector<std::string> args;  // after argv[0]
  // NAME=value entries that replace or add to the standard environment
  // (TERM=xterm-256color, LANG=C.UTF-8); a NAME alone removes it.
  std::vector<std::string> env;
  std::string exe;  // default: the bwx under test
  std::string cwd;  // default: the current folder
  // Signals the program inherits as ignored, as from nohup or a parent.
  std::vector<int> ignoredSignals;
  // Answer the kitty keyboard protocol's flags query as kitty does.
  bool kittyTerminal = false;
  // The terminal decodes UTF-8 (otherwise each byte is one character).
  bool utf8Terminal = true;
  // The terminal has an alternate screen (GNU screen without altscreen
  // has none).
  bool altScreen = true;
  // Bytes the terminal has seen before the program starts (the user's own
  // settings, such as a cursor shape).
  std::string terminalSetup;
  // Questions the session answers itself, as another terminal would (the
  // question, then the answer); libvterm does not see the question.
  std::vector<std::pair<std::string, std::string>> answers;
};

class TerminalSession {
 public:
  explicit TerminalSession(SessionOptions options = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // --- input ------------------------------------------------------------
  void send(std::string_view bytes);
  // Keys by name as xterm sends them ("F10 TAB BACKTAB ALTF1 ENTER"); a
  // one-character word is that character, 'text' types text. After each
  // key the session waits until the program has gone quiet, so the key is
  // not discarded as type-ahead; after ESCAPE it waits past the Esc timeout.
  void sendKeys(const std::string& names);
  // The xterm bytes for one key name; empty when the name is unknown.
  static std::string keyBytes(const std::string& name);
  void signal(int sig);
  void resize(int rows, int cols);
  // Bytes that reach the terminal from someone other than the program, as a
  // shell's prompt does while the program is stopped.
  void drawAsOther(std::string_view bytes);
  // The pseudo-terminal's line discipline: true when input is canonical with
  // echo (how a shell leaves it), false in the program's raw mode.
  bool cookedInput() const;
  void setCookedInput();

  // --- waiting ----------------------------------------------------------
  // Reads output for up to ms milliseconds (stops early at end of output).
  void pump(int ms);
  // Reads output until it has been quiet for quietMs (at most maxMs).
  void settle(int quietMs = 60, int maxMs = 2000);
  // Reads output until the program has read every byte sent to it and waits
  // for the next one, its main thread blocked for input alone (a wrapper such
  // as a shell or strace is seen through to the program it waits for). A
  // program that waits with a deadline (an Esc being told from a sequence,
  // a view that redraws on a timer) counts once its output has been quiet for
  // quietMs; where the program's state cannot be read at all, quiet output
  // is all there is to go by. At most maxMs.
  void waitIdle(int quietMs = 60, int maxMs = 10000);
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  bool waitForText(const std::string& text, int timeoutMs = 5000);
  // Returns as soon as the program ends: a sanitizer build on a loaded
  // machine may take seconds over its exit.
  ExitStatus waitExit(int timeoutMs = 30000);
  // Whether the program's side of the terminal has closed (it has ended).
  bool outputEnded() const { return eof_; }
  // Waits until the program is stopped by a signal; false on timeout.
  bool waitStopped(int timeoutMs = 5000);

  // --- the screen -------------------------------------------------------
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::string rowText(int row) const;  // UTF-8, blanks for empty cells
  std::string screenText() const;      // rows joined with '\n'
  // Colour of a cell as an ANSI index 0..15, or -1 for the default colour.
  int fg(int row, int col) const;
  int bg(int row, int col) const;
  // The colour shown, as 0xRRGGBB, however it was sent.
  int fgRgb(int row, int col) const;
  int bgRgb(int row, int col) const;
  bool blink(int row, int col) const;
  int cursorRow() const;
  int cursorCol() const;
  bool cursorVisible() const { return props_.cursorVisible; }
  // 1 block, 2 underline, 3 bar (libvterm's numbering).
  int cursorShape() const { return props_.cursorShape; }
  bool altScreen() const { return props_.altScreen; }
  // Everything the program wrote, byte for byte.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool readOnce(int timeoutMs);
  void answerQueries(std::string_view chunk);
  std::string answerOwnQuestions(std::string_view chunk);
  void forwardTerminalAnswers();
  pid_t watchedProcess() const;

  SessionOptions options_;
  int rows_, cols_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int rawStatus_ = 0;
  bool eof_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  std::string queryTail_;
  std::string terminalAnswers_;  // what libvterm answered, not yet sent
  std::string answerTail_;       // the end of the output, for questions split across reads
  std::string utf8Tail_;         // the first bytes of a character a read cut in two
  TerminalProps props_;
  // What the watched process had read when it was last seen idle, and the
  // bytes sent since: it has taken them once it has read that many more.
  unsigned long long readMark_ = 0;
  unsigned long long sentSinceIdle_ = 0;
};

}  // namespace bwx::e2e
