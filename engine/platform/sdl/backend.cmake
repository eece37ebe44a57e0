# The SDL2 backend: window and GL context, events, dialogs, cursor, pads, audio device.
target_link_libraries(engine_platform PRIVATE PkgConfig::SDL2 OpenGL::GL)
