/*
 * Object-id attribute that counts, in idChanges, how often the id written through set1Value
 * changes. clearValues resets the count. Remaps store through copyValue, so they leave the count
 * as it is.
 */
#include <Lumivar/stroke/SoGSObjectID.h>

SoGSObjectID *SoGSObjectID::getSharedInstance(void)
{
  return sharedInstance<SoGSObjectID>();
}

SoGStroke *SoGSObjectID::clone(void) const
{
  return new SoGSObjectID(*this);
}

void SoGSObjectID::print(void)
{
  printValues(" -------------------------- SoGSObjectID ---------------------");
}

SoGSObjectID::SoGSObjectID(void)
    : idChanges(0), lastId(-10)
{
}

void SoGSObjectID::set1Value(const int32_t &position, const int32_t &value)
{
  // Separators do not reset lastId. Example: writing 3, 3, -1, 3, 5 counts 2 changes.
  if (value != -1 && value != lastId) {
    lastId = value;
    ++idChanges;
  }
  values.set1Value(position, value);
}

void SoGSObjectID::clearValues(void)
{
  values.deleteValues(0);
  idChanges = 0;
  lastId = -10;
}

void SoGSObjectID::filterStroke(SoStroke *stroke, const int32_t &, int32_t value)
{
  keepEqualValues(stroke, value);
}
