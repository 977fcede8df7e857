// The app's components register here (filled as subsystems land).
namespace app {
void RegisterAppComponents() {}
}  // namespace app
