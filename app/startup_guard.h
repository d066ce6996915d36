#pragma once

namespace app {

// Holds back Qt's messages while the application object opens its platform (the display).
// When that fails, Qt would print its plugin diagnostics and abort with a core dump; instead
// the program prints the messages that have nothing to do with the failure, then one line
// naming its cause (no display, no plugin of the name asked for, a plugin library that cannot
// load and why), and exits with status 1. The plugin loader's reports are turned on meanwhile,
// since they alone say why a library cannot load; they are passed on only when the user
// asked for them.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    // The platform is open: pass on what was held back and restore Qt's handler.
    void release();

    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;
};

} // namespace app
