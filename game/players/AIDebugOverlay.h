#pragma once

// The computer players' debug drawing. The computer players draw nothing, so
// creating and destroying it does nothing.
class AIDebugOverlay
{
public:
    static void Create() {}
    static void Destroy() {}
    static void Render() {}
};
