// theme_pack.cpp -- the entries of a theme pack: id, frame, icons, popups,
// game-over title, runners, ten backgrounds and the preview.
#include "tools/assetgen/theme_pack.h"

#include "engine/graphics/image.h"
#include "tools/assetgen/backgrounds.h"
#include "tools/assetgen/sprites.h"
#include "tools/assetgen/theme.h"
#include "tools/assetgen/words.h"

namespace AssetGen {

std::string themeId(int n) { return packName(n) + " v2.82\r\n"; }

// The picture is converted and saved before it is listed, so the entry is added only when both
// steps succeeded.
bool addPicture(PackList& list, const std::string& entry, const std::string& fileName, const Canvas& canvas,
                int format)
{
    Image image;
    const std::string path = list.folder() + "/" + fileName;
    if (!canvas.toImage(image) || !image.save(path.c_str(), format)) return false;
    list.addExisting(entry, path);
    return true;
}

// Entries go in a fixed order and every step is guarded by ok, so after the first failure no later
// picture is rendered or saved. The count comes to 21: id, border, icons, five popups, game-over
// title, runners, ten backgrounds and the preview.
bool buildThemePack(PackList& list, int n, Font& font)
{
    const Theme& t = theme(n);
    bool ok = list.add("id", "id.txt", themeId(n));
    ok = ok && addPicture(list, "border50x50", "border50x50.png", makeBorder(t), ImageTypePng);
    ok = ok && addPicture(list, "icons", "icons.jpg", makeIcons(t, font), ImageTypeJpeg);
    // The "e0" prefix gives two-digit names only while p stays below 10.
    for (int p = 1; p <= 5 && ok; ++p) {
        const std::string entry = "e0" + std::to_string(p);
        ok = addPicture(list, entry, entry + ".png", makePopup(t, p, font), ImageTypePng);
    }
    ok = ok && addPicture(list, "gameoverText", "gameoverText.png", makeGameOverText(t, font), ImageTypePng);
    ok = ok && addPicture(list, "animCharac", "animCharac.png", makeRunners(t), ImageTypePng);
    // All ten backdrops, each saved as a JPEG under its entry name with a "-win32" suffix.
    const Backdrop all[] = {Backdrop::Logo,     Backdrop::Title,  Backdrop::Normal, Backdrop::Mini,
                            Backdrop::Gameover, Backdrop::Scores, Backdrop::Stats,  Backdrop::Achiev,
                            Backdrop::Help,     Backdrop::Themes};
    for (Backdrop b : all) {
        if (!ok) break;
        const std::string entry = std::string(backdropEntry(b)) + "-win32";
        ok = addPicture(list, entry, entry + ".jpg", makeBackground(t, b, font), ImageTypeJpeg);
    }
    ok = ok && addPicture(list, "themesPreviews-win32", "themesPreviews-win32.png", makePreview(t), ImageTypePng);
    return ok;
}

} // namespace AssetGen
