# Program folder, shell, HTTP client, local address, version, volume, power off.
target_sources(vokari_platform PRIVATE
)
