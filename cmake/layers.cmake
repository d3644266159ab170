# The layers of the program, bottom first, and the layers each one may include
# and link. The build makes one static library of each layer's folder under
# src/, linked only to the libraries of its row; the layer test checks every
# #include "folder/..." line against the same rows. docs/architecture.md gives
# the reason for each allowed edge.
set(VANTRIX_LAYERS
    platform sim support formats config storage acquisition calc control ui forms
    graphs printing display app frontend)

set(VANTRIX_USES_platform "")
set(VANTRIX_USES_sim platform)
set(VANTRIX_USES_support platform)
set(VANTRIX_USES_formats support platform)
set(VANTRIX_USES_config formats support platform)
set(VANTRIX_USES_storage config formats support platform)
set(VANTRIX_USES_acquisition storage config formats support sim platform)
set(VANTRIX_USES_calc acquisition storage config formats support platform)
set(VANTRIX_USES_control calc acquisition storage config formats support platform)
set(VANTRIX_USES_ui formats support platform)
set(VANTRIX_USES_forms ui control calc acquisition storage config formats support platform)
set(VANTRIX_USES_graphs ui calc acquisition storage config formats support platform)
set(VANTRIX_USES_printing graphs ui calc acquisition storage config formats support platform)
set(VANTRIX_USES_display
    printing graphs forms ui control calc acquisition storage config formats support platform)
set(VANTRIX_USES_app
    display printing graphs forms ui control calc acquisition storage config formats support sim
    platform)
set(VANTRIX_USES_frontend app support sim platform)
