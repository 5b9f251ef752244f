// Temporary: keeps the converter's library non-empty until its logic lands.
namespace tonmap {
int Placeholder() { return 0; }
}  // namespace tonmap
