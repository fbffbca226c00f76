// Region labelling and colouring. First version: the literal stack fill.
#include "image/ImgCouleur.h"
#include "morpho/reference/ReferenceOperators.h"

ImgCouleur ImgCouleur::Colorisation(Image<unsigned char>& image, Stat& stat)
{
    return reference::colorisation(image, stat);
}
