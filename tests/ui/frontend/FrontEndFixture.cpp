// The widget fixture of the toolkit's tests, built into this suite as well.
#include "tests/engine/ui/UiTestFixture.cpp"
