#include <Lumivar/stroke/SoGStroke.h>

SoGStroke::SoGStroke(void)
    : valid(true), state(nullptr)
{
}

// A fresh node part: the copy gets its own node identity and field defaults.
SoGStroke::SoGStroke(const SoGStroke &other)
    : SoLineModifier(), valid(other.valid), state(other.state)
{
}

SoGStroke::~SoGStroke()
{
}
