#pragma once

namespace app {

// Holds back Qt's messages while the application object connects to the
// display. When that fails, Qt would print its plugin diagnostics and abort
// with a core dump; instead we print one clear line and exit with status 1.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    // The display is open: pass on what was held back and restore Qt's handler.
    void release();

    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;
};

} // namespace app
