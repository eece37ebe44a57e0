// music.h -- the one tracker module of the process, libmikmod's start-up and
// the music thread that mixes it every 10 ms. The Sound handle is its user.
#pragma once
#include <cstdint>

struct ModReader;

namespace Music {

// Registers the engine's driver and every loader, adds software music mixing
// and starts libmikmod; true when it started. Call once.
bool startLibrary();

// Releases any module, loads one through the reader (up to 128 channels) and
// starts the music thread; false, with no module loaded, when libmikmod has not
// started or cannot read it.
bool load(ModReader& reader);
// Stops the music, ends the thread and frees the module.
void release();
bool loaded();

// The controls below do nothing while no module is loaded.
// Starts playing at the stored volume.
void start();
// Back to position 0 and stopped.
void stop();
// Back to position 0.
void rewind();
// 0 to 100, larger counts as 100; libmikmod gets trunc(v * 1.28).
void setVolume(uint32_t volume);
void setLoop(bool loop);
void togglePause();

// The stored loop flag and volume; they outlive a module.
bool loop();
int volume();
// Sets the loop flag whether or not a module is loaded.
void storeLoop(bool loop);

} // namespace Music
