#include "Pictures.h"

#include <iostream>

// Usage: NuvexPictureGenerator <output folder>. Writes every picture of the editor as PNG.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: NuvexPictureGenerator <output folder>\n";
        return 2;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& picture : NuvexPictures::allPictures())
    {
        juce::Image image (juce::Image::ARGB, picture.width, picture.height, true);
        picture.draw (image);

        const auto file = folder.getChildFile (picture.fileName);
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
