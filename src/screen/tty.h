// tty.h - the real terminal behind backend.h.
#pragma once

enum class TtyMode {
    FullScreen,  // the editor: alternate screen, raw keys, painted on every wait
};

// Takes the terminal (raw mode, the modes the editor needs) and arranges for
// it to be given back on every way out.
void tty_open(TtyMode mode);
