// The verifier program between the application object and the message
// loop: it makes the data folder its current folder, titles the
// application, creates the window and then the data module, whose
// database connects the inventory file exclusively, and runs the message
// loop; no test runs until a button is pressed.
#pragma once

#include <string>

namespace verifier {

// The engine must be started. Answers the program's exit status: 0 once
// the message loop ended; 1 when there is no data folder, or the file is
// missing or another program holds it: the reason is shown in a message
// box (and written to the standard error stream) and the window is never
// shown.
int RunVerifyProgram(const std::string& dataFolder);

}  // namespace verifier
