// light.cpp -- the light table and sending it to OpenGL.
#include "engine/graphics/light.h"

#include "engine/graphics/screen.h"

#include <GL/gl.h>

Light& Light::get(int n)
{
    // The table is a function-local static built on the first call and shared by every caller; an
    // n outside 1 to 8 lands on index 0, so get(0) and get(9) both give light 1.
    static Light table[8];
    return table[(n >= 1 && n <= 8) ? n - 1 : 0];
}

void Light::setLightingEnabled(bool on) { Screen::lighting(on, true); }
bool Light::lightingEnabled() { return Screen::lighting(false, false); }

void Light::sendAll()
{
    if (!lightingEnabled()) {
        glDisable(GL_LIGHTING);
        return;
    }
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 8; ++i) {
        const GLenum id = GLenum(GL_LIGHT0 + i);
        // Each light is disabled before its own check, so a light switched off since the last send
        // stops lighting in OpenGL.
        glDisable(id);
        const Light& light = get(i + 1);
        if (!light.enabled_)
            continue;
        const GLfloat ambient[4] = {light.ambient_.x, light.ambient_.y, light.ambient_.z, 1};
        const GLfloat diffuse[4] = {light.diffuse_.x, light.diffuse_.y, light.diffuse_.z, 1};
        // A w of 0 makes OpenGL treat the position as a direction and 1 as a point; OpenGL
        // transforms it by the model view current at this call.
        const GLfloat position[4] = {light.position_.x, light.position_.y, light.position_.z,
                                     light.directional_ ? 0.0f : 1.0f};
        glLightfv(id, GL_AMBIENT, ambient);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_POSITION, position);
        glEnable(id);
    }
}
