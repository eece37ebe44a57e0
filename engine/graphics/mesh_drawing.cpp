// mesh_drawing.cpp -- drawing one mesh with the fixed-function pipeline:
// camera, parent chain, translate * scale * rotate, material and one
// interleaved-array draw call, all inside one push and pop of the model view.
#include "engine/graphics/window.h"

#include "engine/core/vector3d.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/object3d.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/vertex.h"

#include <GL/gl.h>

void Window::translate(const Math::Vector3D& v) { glTranslatef(v.x, v.y, v.z); }

void Window::rotate(const Math::Vector3D& degrees)
{
    glRotatef(degrees.x, 1, 0, 0);
    glRotatef(degrees.y, 0, 1, 0);
    glRotatef(degrees.z, 0, 0, 1);
}

void Window::scale(const Math::Vector3D& s)
{
    // A zero or negative scale on x or y means "not scaled", not a mirror.
    if (s.x > 0 && s.y > 0)
        glScalef(s.x, s.y, s.z);
}

void Window::setSmoothShading(bool smooth) { glShadeModel(smooth ? GL_SMOOTH : GL_FLAT); }

void Window::drawArrays(const Vertex* vertices, int count)
{
    if (!vertices || count <= 0)
        return;
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices);
    glDrawArrays(GL_TRIANGLES, 0, count);
}

void Window::popMatrix() { glPopMatrix(); }

void Window::setDepthTest(bool on)
{
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void Window::setColorWrites(bool on)
{
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
}

void Window::applyMaterial(const Material* material)
{
    const Material& m = material ? *material : Material::defaultMaterial();
    const auto send = [](GLenum term, const Math::Vector3D& c) {
        const GLfloat rgba[4] = {c.x, c.y, c.z, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, term, rgba);
    };
    send(GL_AMBIENT, m.ambient());
    send(GL_DIFFUSE, m.diffuse());
    send(GL_SPECULAR, m.specular());
    send(GL_EMISSION, m.emission());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess());
    // With the default colour-material mode this colour also stands in for
    // the ambient and diffuse terms just sent.
    glEnable(GL_COLOR_MATERIAL);
    const Math::Vector3D c = m.colour();
    glColor4f(c.x, c.y, c.z, m.alpha());
    // Blending is the rule; the other modes hold for this material's draw only.
    if (m.blending() == Blending::Opaque)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    if (m.blending() == Blending::SkipClear) {
        glAlphaFunc(GL_GREATER, 0.0f);
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    const Texture* texture = m.texture();
    if (texture && texture->glId() != 0) {
        glBindTexture(GL_TEXTURE_2D, texture->glId());
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void Window::drawMesh(const Vertex* vertices, int count, const Material* material, const Object3D* object,
                      const Math::Vector3D& position, const Math::Vector3D& rotation,
                      const Math::Vector3D& scale, bool smooth)
{
    glPushMatrix();
    Camera::applyCurrent(); // on the identity the frame set-up leaves
    if (object)
        Object3D::applyParentChain(object);
    translate(position);
    Window::scale(scale);
    rotate(rotation);
    setSmoothShading(smooth);
    applyMaterial(material);
    drawArrays(vertices, count);
    popMatrix();
}
