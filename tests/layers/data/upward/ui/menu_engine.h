#include "config/config_store.h"
