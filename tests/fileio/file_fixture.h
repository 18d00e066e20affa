#pragma once
// Temporary files for the file-access tests, and notices that record what
// the user would have been shown.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exit.h"
#include "fileio/file_window.h"

namespace bwx::test {

// Records messages and status boxes; fatal throws like exitProgram does.
class RecordingNotices : public FileNotices {
 public:
  void message(MessageCode code) override { messages.push_back(code); }
  void messageText(std::string_view text) override { texts.emplace_back(text); }
  void note(std::string_view text) override { notes.emplace_back(text); }
  void showStatus(MessageCode code) override {
    statuses.push_back(code);
    ++open;
  }
  void closeStatus() override { --open; }
  bool ask(std::string_view question) override {
    questions.emplace_back(question);
    return answer;
  }
  [[noreturn]] void fatal(MessageCode code, const std::string&) override {
    messages.push_back(code);
    throw ProgramExit{-1};
  }
  std::vector<MessageCode> messages, statuses;
  std::vector<std::string> texts, questions;
  std::vector<std::string> notes;  // reports of work done, on the status line
  bool answer = false;             // what every question is answered
  int open = 0;
};

// A file in a fresh temporary directory, removed with the directory.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes) {
    char tmpl[] = "/tmp/bwx_test_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/file.bin";
    write(bytes);
  }
  ~TempFile() {
    ::unlink(path_.c_str());
    ::unlink((dir_ + "/other.bin").c_str());
    ::rmdir(dir_.c_str());
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

  void write(const std::vector<std::uint8_t>& bytes) const {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<std::uint8_t> read() const {
    std::vector<std::uint8_t> out;
    FILE* f = std::fopen(path_.c_str(), "rb");
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return out;
  }
  // Changes one byte behind the program's back.
  void poke(std::uint64_t offset, std::uint8_t value) const {
    int fd = ::open(path_.c_str(), O_WRONLY);
    ::pwrite(fd, &value, 1, static_cast<off_t>(offset));
    ::close(fd);
  }
  std::uint8_t byteAt(std::uint64_t offset) const {
    std::uint8_t value = 0;
    int fd = ::open(path_.c_str(), O_RDONLY);
    ::pread(fd, &value, 1, static_cast<off_t>(offset));
    ::close(fd);
    return value;
  }
  void truncateTo(std::uint64_t length) const {
    ::truncate(path_.c_str(), static_cast<off_t>(length));
  }

 private:
  std::string dir_, path_;
};

// Bytes whose value depends on the offset, so a wrong window shows.
inline std::vector<std::uint8_t> patterned(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return v;
}

}  // namespace bwx::test
