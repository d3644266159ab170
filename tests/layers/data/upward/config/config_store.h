#include "ui/menu_engine.h"
