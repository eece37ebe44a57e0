// window.h -- the one game window with its OpenGL context: creation (with the
// multisample search), the fixed GL state, the frame set-up, and the window
// procedure that turns window messages into input state and App flags.
#pragma once
#include <cstdint>

namespace Platform { struct Message; }
namespace Math { struct Vector3D; }
struct Vertex;
class Material;
class Object3D;

class Window {
public:
    // The process-wide window object, created on first use, released at exit.
    static Window& instance();
    // Creates the window, context and fixed GL state; true at once when this
    // object was already created (also after a failed try). False on failure.
    static bool create(Window* window);
    // Creation is tried once per process: true at once after the first call,
    // else creates the window object's window and returns create's result.
    static bool createOnce();
    // True once a creation has been started in this process.
    static bool creationStarted();
    // Clears the created flag and deletes the context.
    static void releaseContext(Window* window);
    // Per-frame set-up: clear, camera, the eight lights.
    static void beginFrame(Window* window);
    // Frames begun in this process: the depths were last cleared when this
    // count last moved (beginFrame is the one clear).
    static uint64_t framesBegun();
    // Presents the frame; false without a window.
    static bool swapBuffers();

    // Mesh drawing (mesh_drawing.cpp); these use no window state.
    // One mesh: camera, parent chain, translate * scale * rotate, shading,
    // material, the interleaved triangles; all inside a push and pop.
    static void drawMesh(const Vertex* vertices, int count, const Material* material, const Object3D* object,
                         const Math::Vector3D& position, const Math::Vector3D& rotation,
                         const Math::Vector3D& scale, bool smooth);
    // The depth test (on from creation) and the colour writes (on), for
    // drawers that know the test cannot fail or that want the depths alone.
    static void setDepthTest(bool on);
    static void setColorWrites(bool on);
    // Material terms, colour with alpha, and the texture when it has been uploaded.
    static void applyMaterial(const Material* material);
    // The single steps of drawMesh.
    static void translate(const Math::Vector3D& v);
    static void rotate(const Math::Vector3D& degrees);
    static void scale(const Math::Vector3D& s);
    static void setSmoothShading(bool smooth);
    static void drawArrays(const Vertex* vertices, int count);
    static void popMatrix();

    bool created() const { return created_; }
    ~Window();

private:
    Window();
    bool created_ = false;
};

namespace Gl {

// Whether the current context's extension string names the extension as a whole word.
bool hasExtension(const char* name);
// The same whole-word test on a given space-separated list (null: false).
bool listHasExtension(const char* list, const char* name);
// Searches samples, samples - 2, ... down to 2 for a multisampled window and
// context the system can make; returns the count found (also written to
// format) or 0 for none. Keeps the current context current.
int chooseMultisampleFormat(void* window, int* format, int samples);

} // namespace Gl

// Result of windowProc for messages left to the window system's default handling.
constexpr int64_t kDefaultHandling = 1;

// The window procedure: quit, viewport, activation, keys, buttons, wheel,
// screensaver refusal and the minimum window size.
int64_t windowProc(const Platform::Message& msg);
