/*
 * Both requests do nothing here; the input method stays as it is.
 */
#include "platform/input_method.h"

namespace kirune::platform {

void OpenNativeInputMethod() {}

void CloseInputMethod() {}

}  // namespace kirune::platform
