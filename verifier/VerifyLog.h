// Where the verifier's tests write: the log (lines only appended, cleared
// at the start of every run) and the one-line status field, each repainted
// on request so that the user can follow a long test. The window writes
// them into its memo and status edit; tests and the oracle keep them.
#pragma once

#include <string>
#include <vector>

namespace verifier {

class VerifyLogSink {
 public:
  virtual ~VerifyLogSink() = default;
  virtual void ClearLog() = 0;
  virtual void Append(const std::string& line) = 0;
  virtual void RepaintLog() = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void RepaintStatus() = 0;
};

// A sink that keeps what it is given.
class LinesLog final : public VerifyLogSink {
 public:
  void ClearLog() override { lines_.clear(); }
  void Append(const std::string& line) override { lines_.push_back(line); }
  void RepaintLog() override { ++logRepaints_; }
  void SetStatus(const std::string& text) override { status_ = text; }
  void RepaintStatus() override { ++statusRepaints_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines, each ended by a line feed.
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
  }
  const std::string& Status() const { return status_; }
  int LogRepaints() const { return logRepaints_; }
  int StatusRepaints() const { return statusRepaints_; }

 private:
  std::vector<std::string> lines_;
  std::string status_;
  int logRepaints_ = 0;
  int statusRepaints_ = 0;
};

}  // namespace verifier
