# The Debian packages the build and tests need.  Sourced by the scripts in this folder.
# Google Benchmark comes for both targets: libbenchmark-dev:i386 is the multiarch copy that the
# i386 build links (it installs beside the x86-64 one; dpkg needs the i386 architecture added).
# python3 writes the benchmark report (scripts/bench); pkg-config builds the examples against an
# install; python3-pytest runs the Python package's tests, pip installs it offline into a virtual
# environment (python3-venv), and NumPy, pandas and openpyxl (optional for the package) are
# what its tests and benchmark read and compare with.
QV_PACKAGES=(g++ g++-multilib cmake make googletest libbenchmark-dev libbenchmark-dev:i386 clang
             libclang-rt-14-dev binutils valgrind python3 python3-pytest pkg-config
             python3-pip python3-venv python3-numpy python3-pandas python3-openpyxl)
# qvsheet reads workbooks with libzip (which inflates through zlib) and expat, on both targets;
# python3 writes its test books.
QV_PACKAGES+=(libzip-dev libzip-dev:i386 libexpat1-dev libexpat1-dev:i386 zlib1g-dev
              zlib1g-dev:i386)
# libgsf reads the compound files that hold .xls workbooks, on both targets.
QV_PACKAGES+=(libgsf-1-dev libgsf-1-dev:i386)
# qvsheet checks the checksums of the parts it inflates with libdeflate's, and inflates them
# with ISA-L where Debian has it (x86-64 alone: the i386 build inflates with zlib).
QV_PACKAGES+=(libdeflate-dev libdeflate-dev:i386 libisal-dev)
# GNU time measures the peak memory of whole processes in scripts/bench.
QV_PACKAGES+=(time)
# The peer formatters of the benchmarks, on both targets ({fmt} and ICU; the library links
# neither), and the locale sources from which scripts/bench makes en_US.UTF-8 with localedef.
QV_PACKAGES+=(libfmt-dev libfmt-dev:i386 libicu-dev libicu-dev:i386 locales)

qv_ensure_packages() {
  local missing=()
  for p in "${QV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "installing: ${missing[*]}"
    if [[ " ${missing[*]}" == *":i386"* ]] &&
      ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "missing Debian packages: ${missing[*]}" >&2
    if [[ " ${missing[*]}" == *":i386"* ]]; then
      echo "(the :i386 ones after: sudo dpkg --add-architecture i386 && sudo apt-get update)" >&2
    fi
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
