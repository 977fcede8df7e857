/*
 * Passes a validated configuration change on to the subscribers of dataUpdateEvent.
 */
#include "app/sdk/flenn_configuration_file.h"

void FlennConfigurationFile::OnValidate() const { dataUpdateEvent.Raise(); }
