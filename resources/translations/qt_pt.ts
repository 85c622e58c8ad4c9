<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QPlatformTheme</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Save</source><translation>Salvar</translation></message>
    <message><source>Save All</source><translation>Salvar tudo</translation></message>
    <message><source>Open</source><translation>Abrir</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Sim</translation></message>
    <message><source>Yes to &amp;All</source><translation>Sim para &amp;todos</translation></message>
    <message><source>&amp;No</source><translation>&amp;Não</translation></message>
    <message><source>N&amp;o to All</source><translation>Nã&amp;o para todos</translation></message>
    <message><source>Abort</source><translation>Abortar</translation></message>
    <message><source>Retry</source><translation>Tentar novamente</translation></message>
    <message><source>Ignore</source><translation>Ignorar</translation></message>
    <message><source>Close</source><translation>Fechar</translation></message>
    <message><source>Cancel</source><translation>Cancelar</translation></message>
    <message><source>Discard</source><translation>Descartar</translation></message>
    <message><source>Help</source><translation>Ajuda</translation></message>
    <message><source>Apply</source><translation>Aplicar</translation></message>
    <message><source>Reset</source><translation>Redefinir</translation></message>
    <message><source>Restore Defaults</source><translation>Restaurar padrões</translation></message>
</context>
<context>
    <name>QLineEdit</name>
    <message><source>&amp;Undo</source><translation>&amp;Desfazer</translation></message>
    <message><source>&amp;Redo</source><translation>&amp;Refazer</translation></message>
    <message><source>Cu&amp;t</source><translation>Recor&amp;tar</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Copiar</translation></message>
    <message><source>&amp;Paste</source><translation>C&amp;olar</translation></message>
    <message><source>Delete</source><translation>Excluir</translation></message>
    <message><source>Select All</source><translation>Selecionar tudo</translation></message>
</context>
</TS>
