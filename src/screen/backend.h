// backend.h - what the console model needs from the world outside it.
//
// One backend is linked into each program: the real terminal (tty.cpp) for
// vsketch, the stream writer for vshow, a scripted key queue for the tests.
#pragma once

#include <cstdint>

// A whole key as one value. code: 1-255 an ordinary key's byte,
// KEY_EXTENDED + scan code an extended key, -1 when no key can ever come
// (input ended, hang-up, SIGTERM). For a mouse report (scan::MouseLeft and
// the others in console.h) x and y are the screen Cell it landed on,
// 1-based, and where the terminal reports pixels, half says which half of
// the Cell; x and y are 0 for every other key.
constexpr int KEY_EXTENDED = 0x100;
enum class Half : uint8_t { Unknown, Upper, Lower };
struct KeyEvent {
    int code;
    int x = 0, y = 0;
    Half half = Half::Unknown;
};

// The next key. The backend shows the screen (con) before it waits.
KeyEvent term_key();

// Whether the program has been told to stop (SIGTERM, SIGHUP or SIGINT).
// Work that can take long (reading a file) asks at safe points and gives
// up; the program then ends by the same road as when it waits for a key.
bool term_stop_requested();

// Sounds the bell.
void term_bell();

// Shows the screen one last time, gives the terminal back and ends the
// process with the status.
[[noreturn]] void term_exit(int status);

// A line for the user, printed on standard error once the terminal has been
// given back at exit (where an unsaved drawing was kept, for instance).
void term_note(const char *msg);
