#include <Inventor/SoDB.h>
#include <Lumivar/Lumivar.h>

#include <cstdio>

int main()
{
  SoDB::init();
  Lumivar::init();
  std::printf("Lumivar initialised\n");
  return 0;
}
