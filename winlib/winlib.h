#pragma once
// The class layer over Win32 that the application is written against, in one include.

#include "brush.h"
#include "device_context.h"
#include "dialog.h"
#include "image.h"
#include "menu.h"
#include "message_map.h"
#include "rect.h"
#include "shell_manager.h"
#include "static_control.h"
#include "win_app.h"
#include "win_string.h"
#include "wnd.h"

#include <commctrl.h>
