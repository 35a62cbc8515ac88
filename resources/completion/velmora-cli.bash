# bash completion for velmora-cli: its commands, each command's options and
# the kinds of file each argument takes.

_velmora_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="show write print check review fix import export roster thumbnail help"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]} options
    case $command in
        show) options="--partial" ;;
        write) options="--photo" ;;
        print) options="--template --recursive --printer --copies --duplex --pdfa" ;;
        check) options="--recursive --json" ;;
        review) options="--recursive --json --today" ;;
        fix) options="--punctuation --spaces" ;;
        import) options="" ;;
        export) options="--today --out-dir --doc --recursive" ;;
        roster) options="--recursive -o" ;;
        thumbnail) options="--size" ;;
        *) return ;;
    esac

    case $prev in
        --photo) _filedir '@(jpg|jpeg|bmp|ico|wmf)'; return ;;
        --template) _filedir rmf; return ;;
        --out-dir) _filedir -d; return ;;
        -o) _filedir '@(xlsx|csv)'; return ;;
        --printer)
            COMPREPLY=($(compgen -W "$(lpstat -e 2>/dev/null)" -- "$cur"))
            return
            ;;
        --copies | --today | --size) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $command in
        import) _filedir '@(docx|doc|lrm)' ;;
        print) _filedir '@(lrm|pdf)' ;;
        export) _filedir '@(lrm|docx|doc)' ;;
        thumbnail) _filedir '@(lrm|png)' ;;
        show | write | fix) _filedir lrm ;;
        *) _filedir lrm ;;
    esac
} &&
    complete -F _velmora_cli velmora-cli
