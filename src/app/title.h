#pragma once

namespace vtx {

class System;

// The title at start-up: none when the program comes back from another one
// ("Tns" exists); the text-mode library screen "VANTRIX" on displays that
// cannot show the picture (or with "/DSP2"); otherwise the picture
// "VxTitle.PCX" in the 640 x 350 graph mode, which stays up while start-up
// goes on. When the chosen title is missing the other is tried; without
// either, start-up goes on without a title.
void ShowTitle(System& system);

}  // namespace vtx
