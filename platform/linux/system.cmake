# Program folder, shell, HTTP client, local address, version, volume, power off.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
)
