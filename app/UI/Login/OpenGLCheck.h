#pragma once

#include <QString>

// The OpenGL version text of the graphics driver ("4.5 (Core Profile) Mesa ..."), read from a
// context made current on an offscreen surface; empty when no context can be made. The
// environment variable ORVANTA_OPENGL_VERSION, when set, replaces the driver's answer.
QString ReadOpenGLVersionText();

// The number before the first "." of a version text; 0 when it is not a number.
int OpenGLMajorVersion(const QString& versionText);
