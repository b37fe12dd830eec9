#pragma once
// A camera height band and the tilts at its ends (kept by the content; nothing reads it).
namespace Kiv {

struct CamYSection {
    float sectionMinY = 0;
    float sectionMaxY = 0;
    float rotXForMinY = 0;
    float rotXForMaxY = 0;
};

}  // namespace Kiv
