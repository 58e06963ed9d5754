/*
 * Loads the font named by the second argument, then draws each picture from allPictures and writes
 * it as a PNG into the folder named by the first argument. Both paths are taken relative to the
 * working directory. The program stops at the first failure with exit code 1, and returns 2 on a
 * usage error.
 */
#include "Pictures.h"

#include <iostream>

// Usage: NuvexPictureGenerator <output folder> <font file>. Writes every picture of the editor as
// PNG; the names on the backgrounds are set in the font file's face (the editor's Inter).
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: NuvexPictureGenerator <output folder> <font file>\n";
        return 2;
    }

    const auto working = juce::File::getCurrentWorkingDirectory();
    const juce::File folder = working.getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::MemoryBlock fontData;
    const juce::File fontFile = working.getChildFile (argv[2]);
    // A font file that cannot be read gives a null face, as does data the typeface cannot be made
    // from.
    const auto nameFace = fontFile.loadFileAsData (fontData) ? juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()) : nullptr;
    if (nameFace == nullptr || nameFace->getName().isEmpty())
    {
        std::cerr << "cannot read the font " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& picture : NuvexPictures::allPictures (nameFace))
    {
        // The image starts cleared to transparent, so any knob-strip cells left undrawn stay
        // empty.
        juce::Image image (juce::Image::ARGB, picture.width, picture.height, true);
        if (! picture.draw (image))
        {
            std::cerr << "cannot draw " << picture.fileName << "\n";
            return 1;
        }

        const auto file = folder.getChildFile (picture.fileName);
        // FileOutputStream appends to an existing file, so deleting it first keeps the old bytes
        // from staying in front of the new PNG.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
