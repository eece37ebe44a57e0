// music_driver.h -- libmikmod's output driver of the engine: its software
// mixer writes the music into a wave-out stream of its own.
#pragma once

struct MDRIVER;

// The driver to register with libmikmod; it lives for the whole process.
MDRIVER* engineMusicDriver();
