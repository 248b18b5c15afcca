"""The resources of halden.exe, read with pefile: the program's icon (every
image of packaging/icons/halden.ico, in one icon group), version information
carrying the project's version, and the application manifest (Common
Controls 6, the supported Windows versions, the DPI settings, the word size).
Given a zip, checks the halden.exe it ships (CPack strips it on the way in).

    python3 -m pytest exe_resources.py --program EXE|ZIP --bits 32|64 \
        --project-version VERSION --ico ICO
"""
import struct
import xml.etree.ElementTree as ElementTree
import zipfile

import pefile
import pytest

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS = {
    "dpiAware": ("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "false"),
    "dpiAwareness": ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "unaware"),
    "gdiScaling": ("http://schemas.microsoft.com/SMI/2017/WindowsSettings", "true"),
}


@pytest.fixture(scope="module")
def exe(options):
    """The parsed program: the file itself, or the one halden.exe of a zip."""
    program, bits = options["program"], options["bits"]
    if not program.is_file():
        pytest.fail(f"{program} is not built (cmake --workflow --preset mingw{bits})")
    if not zipfile.is_zipfile(program):
        return pefile.PE(data=program.read_bytes())
    with zipfile.ZipFile(program) as archive:
        names = [name for name in archive.namelist() if name.endswith("/halden.exe")]
        if len(names) != 1:
            pytest.fail(f"{program} holds no one halden.exe")
        return pefile.PE(data=archive.read(names[0]))


def resources(pe):
    """{(type, name): bytes} of every resource, names as ints or strings."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            name = entry.id if entry.name is None else str(entry.name)
            for language in entry.directory.entries:
                where = language.data.struct
                found[(kind.id, name)] = pe.get_data(where.OffsetToData, where.Size)
    return found


def of_type(pe, kind):
    return {name: data for (k, name), data in resources(pe).items() if k == kind}


def icon_images(ico):
    """(width, height, bits, bytes) of each image of an .ico file."""
    _, _, count = struct.unpack_from("<HHH", ico, 0)
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append((width, height, bits, ico[offset:offset + size]))
    return images


@pytest.mark.parametrize("kind, what", [(RT_GROUP_ICON, "icon"), (RT_VERSION, "version information"),
                                        (RT_MANIFEST, "manifest")])
def test_resource_is_there(exe, kind, what):
    assert of_type(exe, kind), f"no {what} resource"


def test_exactly_one_manifest_as_resource_1(exe):
    assert list(of_type(exe, RT_MANIFEST)) == [1], "not exactly one manifest, as resource 1"


def test_the_icon_group_holds_every_image_of_the_ico(exe, options):
    expected = icon_images(options["ico"].read_bytes())
    groups = list(of_type(exe, RT_GROUP_ICON).values())
    assert groups and len(groups[0]) >= 6, "no icon group"
    group = groups[0]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    assert (kind, count) == (1, len(expected)), \
        f"the icon group holds {count} images, not the {len(expected)} of {options['ico']}"
    icons = of_type(exe, RT_ICON)
    for i, (want_width, want_height, want_bits, want_bytes) in enumerate(expected):
        width, height, _, _, _, bits, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        label = f"icon image {i + 1} ({want_width or 256} pixels)"
        assert (width, height, bits) == (want_width, want_height, want_bits), \
            f"{label}: the group says {width}x{height}, {bits} bits"
        assert icons.get(ident) == want_bytes, f"{label}: not the image of {options['ico']}"


def test_version_information_carries_the_project_version(exe, options):
    version = options["version"]
    assert hasattr(exe, "VS_VERSIONINFO"), "no version information"
    assert exe.VS_VERSIONINFO[0].Key == b"VS_VERSION_INFO", \
        f"the version resource is {exe.VS_VERSIONINFO[0].Key!r}"
    fixed = getattr(exe, "VS_FIXEDFILEINFO", [None])[0]
    assert exe.VS_VERSIONINFO[0].ValueLength == 52 and fixed is not None \
        and fixed.Signature == 0xFEEF04BD, "no VS_FIXEDFILEINFO in the version information"
    parts = [int(p) for p in version.split(".")] + [0]
    want = (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == want, \
        "FILEVERSION is not the project's version"
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == want, \
        "PRODUCTVERSION is not the project's version"

    strings = {}
    for info in exe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    for key, value in (("FileVersion", version), ("ProductVersion", version),
                       ("ProductName", "Halden"), ("OriginalFilename", "halden.exe")):
        assert strings.get(key) == value, f'"{key}" is {strings.get(key)!r}, not "{value}"'


@pytest.fixture(scope="module")
def manifest(exe):
    data = of_type(exe, RT_MANIFEST).get(1, b"")
    try:
        return ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        pytest.fail(f"the manifest is not XML: {error}")


def test_the_manifest_names_the_version_and_word_size(manifest, options):
    identity = manifest.find(f"{{{ASM_V1}}}assemblyIdentity")
    assert identity is not None, "the manifest names no assembly"
    assert identity.get("version") == options["version"] + ".0", \
        "the manifest's version is not the project's"
    arch = {"32": "x86", "64": "amd64"}[options["bits"]]
    assert identity.get("processorArchitecture") == arch, \
        f"the manifest is for {identity.get('processorArchitecture')}, not {arch}"


def test_the_manifest_asks_for_common_controls_6(manifest):
    controls = [dep for dep in manifest.iter(f"{{{ASM_V1}}}assemblyIdentity")
                if dep.get("name") == "Microsoft.Windows.Common-Controls"]
    assert any(dep.get("version") == "6.0.0.0" and dep.get("publicKeyToken") == "6595b64144ccf1df"
               for dep in controls), "the manifest does not ask for Common Controls 6"


@pytest.mark.parametrize("guid, name", SUPPORTED_OS.items())
def test_the_manifest_lists_a_supported_windows(manifest, guid, name):
    listed = {os.get("Id") for os in manifest.iter(f"{{{COMPATIBILITY}}}supportedOS")}
    assert guid in listed, f"the manifest does not list {name} as supported"


@pytest.mark.parametrize("name", SETTINGS)
def test_the_manifest_sets_the_dpi_setting(manifest, name):
    settings = manifest.find(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings")
    assert settings is not None, "the manifest has no windowsSettings"
    namespace, value = SETTINGS[name]
    element = settings.find(f"{{{namespace}}}{name}")
    assert element is not None and element.text.strip() == value, f"{name} is not {value}"


def test_the_program_runs_as_its_user(manifest):
    level = manifest.find(f".//{{{ASM_V3}}}requestedExecutionLevel")
    assert level is not None and level.get("level") == "asInvoker", \
        "the manifest does not run the program as its user (asInvoker)"
