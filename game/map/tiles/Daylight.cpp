/*
 * Turns an hour and a day into the colours, direction and lamp strength of the city's light.
 * LoadTables fills the colour tables from an ini file or from the built-in one, and Compute picks
 * a table by day and blends the two entries around the hour. Each table has an entry for every
 * second hour, so entry 3 is hour 6, and the fixed strength arrays use the same index.
 */
#include "game/map/tiles/Daylight.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/IniFile.h"
#include "engine/core/VXMath.h"

namespace
{
const float kPi = 3.14159265f;
const int kEntries = 12;
// Zero at entries 3 and 9, hours 6 and 18. There Compute switches between day and night and the
// direction jumps, so the jump happens while mColour is black.
const float kLightStrength[kEntries] = {1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1.0f};
// Blended like the colours: hour 17 lies between 0 and 1 and gives 0.5.
const float kLampIntensity[kEntries] = {1.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 2.0f};
const float kBuiltIn[kEntries][3] = {{72, 77, 122},   {93, 74, 122},   {126, 159, 164}, {181, 202, 141},
                                     {246, 255, 171}, {246, 255, 228}, {242, 255, 217}, {255, 255, 171},
                                     {192, 135, 41},  {140, 55, 35},   {80, 86, 133},   {52, 56, 97}};

VX::Vec3f Entry(const Daylight::Table& table, int index)
{
    // Only the upper end is checked, as Compute passes indices from 0 to 11.
    if (index < static_cast<int>(table.size()))
        return table[static_cast<size_t>(index)];
    return VX::Vec3f(255.0f, 255.0f, 255.0f);
}

VX::Vec3f ParseColour(const std::string& value)
{
    std::istringstream words(value);
    // Missing words stay 0, and atof gives 0 for a word that is no number: "255 128" becomes (255,
    // 128, 0).
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    std::string word;
    for (int k = 0; k < 3 && words >> word; ++k)
        rgb[k] = static_cast<float>(std::atof(word.c_str()));
    return VX::Vec3f(rgb[0], rgb[1], rgb[2]);
}
} // namespace

Daylight::Table Daylight::BuiltInTable()
{
    Table table;
    for (const float* c : kBuiltIn)
        table.push_back(VX::Vec3f(c[0], c[1], c[2]));
    return table;
}

void Daylight::LoadTables(const std::string& fileName, std::vector<Table>& tables)
{
    VX::IniFile* file = VX::IniFile::Open(fileName);
    if (file != nullptr)
    {
        file->SetupSectionIteration();
        for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
        {
            Table table;
            // The keys are "0", "2" up to "22"; a missing key reads as white.
            for (int hour = 0; hour < 24; hour += 2)
            {
                std::string value = file->GetValue(section, std::to_string(hour), "255 255 255");
                // An empty value adds nothing, so the later hours move up.
                if (!value.empty())
                    table.push_back(ParseColour(value));
            }
            tables.push_back(table);
        }
        VX::IniFile::Close(file);
    }
    // Tests the whole vector, so tables the caller already had in it also keep the built-in one
    // out.
    if (tables.empty())
        tables.push_back(BuiltInTable());
}

uint8_t Daylight::ToByte(float value)
{
    // Written as a negated range so that NaN, which fails every comparison, ends here as well.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    // Wraps rather than clamps: 300 gives 44 and -1 gives 255.
    return static_cast<uint8_t>(static_cast<int>(value) & 0xFF);
}

Daylight::Light Daylight::Compute(const std::vector<Table>& tables, float hour, int day)
{
    Light light;
    float s = hour * 0.5f;
    int i = static_cast<int>(VX::Floor(s));
    // Must come before the index is wrapped. Hour 7 gives s = 3.5, entries 3 and 4 and f = 0.5;
    // hour 23 blends entry 11 with entry 0.
    float f = s - static_cast<float>(i);
    i = ((i % kEntries) + kEntries) % kEntries;
    int j = (i + 1) % kEntries;
    int count = static_cast<int>(tables.size());
    // Days go round the tables, negative ones too: with three tables, day -1 uses the last.
    const Table& table = tables[static_cast<size_t>(((day % count) + count) % count)];
    VX::Vec3f a = Entry(table, i), b = Entry(table, j);
    VX::Vec3f colour((1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z);
    float t = (1.0f - f) * kLightStrength[i] + f * kLightStrength[j];
    // Not scaled by t, so this colour remains at hours 6 and 18, when mColour is black.
    light.mSecondColour =
        VX::RenderColor(ToByte(colour.x * 0.5f), ToByte(colour.y * 0.5f), ToByte(colour.z * 0.5f), 255);
    light.mColour = VX::RenderColor(ToByte(colour.x * 0.5f * t), ToByte(colour.y * 0.5f * t),
                                    ToByte(colour.z * 0.5f * t), 255);
    float c = VX::Cos(hour * kPi / 12.0f);
    light.mNight = c > 0.0f;
    // Zero or below by day and by night: -1 at both noon and midnight.
    float y = light.mNight ? -c : c;
    // Sweeps from a quarter turn to three quarters between hours 6 and 18, then again through the
    // night. Noon gives half a turn.
    float azimuth = (VX::Fmod(s + 12.0f - 3.0f, 6.0f) + 3.0f) * kPi / 6.0f;
    // The 0.3 keeps the direction slanting down even at hours 6 and 18. The sine and cosine alone
    // give a length of 1, so the division below never meets zero.
    float dx = -VX::Sin(azimuth), dy = y - 0.3f, dz = VX::Cos(azimuth);
    float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    light.mDirection = VX::Vec3f(dx / length, dy / length, dz / length);
    light.mLampIntensity = (1.0f - f) * kLampIntensity[i] + f * kLampIntensity[j];
    return light;
}
