// sound.h -- the handle through which the game holds one sound: the tracker
// music or a WAV voice. Every operation goes to the one its kind names.
#pragma once
#include <cstdint>

enum SoundKind : int32_t { SOUND_NONE = 0, SOUND_MUSIC = 1, SOUND_WAV = 2 };

class Sound {
public:
    Sound() = default;
    // Releases what the handle holds.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts libmikmod (with the engine's driver), the WAV player and the audio
    // device, once; true when libmikmod started, and on every later call.
    static bool initAudio();

    // Loads a WAV from memory into a voice of its own; false leaves the handle empty.
    bool loadWavFromMemory(const uint8_t* data, uint32_t length);
    // Loads a tracker module as the process's music (releasing any music another
    // handle held); false for empty or unreadable data, leaving the handle empty.
    bool loadModFromMemory(const uint8_t* data, uint32_t length);
    // As loadModFromMemory, but without force false (releasing nothing) while music is loaded.
    bool loadModFromMemoryUnlessBusy(const uint8_t* data, uint32_t length, bool force);
    // Reads a whole file and loads it as music (kind 1, which also turns the
    // music loop off) or WAV (kind 2); false for another kind or a bad path.
    static bool loadFile(const char* path, int kind, Sound* handle);
    bool loadWavFile(const char* path);
    bool loadModFile(const char* path);
    // As loadModFile, but without force false while music is loaded.
    bool loadModFileUnlessBusy(const char* path, bool force);

    // Music: start. WAV: resume (a sound that has played out starts again).
    void play();
    // Music: back to the start. WAV: resume.
    void replay();
    // Music: back to the start, stopped. WAV: pause and rewind.
    void stop();
    // Music: pause or go on. WAV: pause only; play resumes.
    void togglePause();
    void setLoop(int loop);
    // 0 to 100 (larger counts as 100): music trunc(v * 1.28), WAV min(255, trunc(v * 2.56)).
    void setVolume(uint32_t volume);
    // Empties the handle; harmless when already empty.
    void release();

    // What the handle holds: none, music or a WAV voice.
    SoundKind kind() const { return SoundKind(kind_); }
    // The WAV voice (1 to 64), 0 unless the kind is WAV.
    uint8_t voice() const { return voice_; }

    // True while music is loaded by any handle.
    static bool musicLoaded();
    // The process's music loop flag and volume (0 to 100).
    static bool musicLoop();
    static int musicVolume();

private:
    int32_t kind_ = SOUND_NONE;
    uint8_t voice_ = 0;
    // Which of the voice's sounds is this handle's: once the voice has been
    // given to a newer sound, the handle reaches nothing through it.
    uint32_t generation_ = 0;
};
