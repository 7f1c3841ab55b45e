// main.cpp - vsketch on the real terminal.
#include "editor/editor.h"
#include "screen/tty.h"

int main(int argc, char **argv)
{
    tty_open(TtyMode::FullScreen);
    return vsketch_main(argc, argv);
}
