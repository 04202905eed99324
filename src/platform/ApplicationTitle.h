// The application title: captions the window and the message boxes and
// names the settings file.
#pragma once

namespace sorvandel {

inline constexpr char kApplicationTitle[] = "Sorvandel";

}  // namespace sorvandel
