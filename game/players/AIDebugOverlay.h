#pragma once

// The computer players' debug drawing; it comes with the computer opponents.
class AIDebugOverlay
{
public:
    static void Create() {}
    static void Destroy() {}
    static void Render() {}
};
