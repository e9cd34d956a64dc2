// Helpers shared by the forms layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Testing.h"

namespace uitest {

// Collects the harness's failure reports instead of failing the test, for
// tests about the harness itself.
class CaptureFailures {
 public:
  CaptureFailures() {
    ui::testing::SetFailureHandler([this](const std::string& m) { messages.push_back(m); });
  }
  ~CaptureFailures() {
    ui::testing::SetFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  }
  std::vector<std::string> messages;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace uitest
