// viewer.h - vshow: prints a Vorel drawing in colour.
#pragma once

int vshow_main(int argc, char **argv);
