// Minimum / maximum filters and the top-hat. First version: the literal algorithm.
#include "image/Image.h"
#include "morpho/reference/ReferenceOperators.h"

template <>
Image<unsigned char> Image<unsigned char>::dilatation(const EStruct& element) const
{
    return reference::dilatation(*this, element);
}

template <>
Image<unsigned char> Image<unsigned char>::erosion(const EStruct& element) const
{
    return reference::erosion(*this, element);
}

template <>
Image<unsigned char> Image<unsigned char>::chapeauHaut(const EStruct& element, unsigned polarity) const
{
    return reference::chapeauHaut(*this, element, polarity);
}
