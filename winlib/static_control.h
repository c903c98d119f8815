#pragma once
// CStatic: a static control. It adds nothing to CWnd: derived controls bring their own maps.

#include "wnd.h"

class CStatic : public CWnd {};
